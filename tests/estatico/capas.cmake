# Fails if a source includes a header of a layer above its own, or if the
# compiler's 128-bit integers leave the number layer's one fast path.
#   cmake -DRAIZ=<source dir> -DPROGRAMAS=<program|program...> -P capas.cmake
#
# The layers, from the bottom: dialogo/numeros/ (the numbers, which include
# nothing outside their folder), dialogo/ (the session and the dialogue) and
# the programs. Inside dialogo/ the order is that of `orden` below: a file
# includes only headers of its own rank or lower. Only the programs include
# each their own headers, and none another's.
string(REPLACE "|" ";" programas "${PROGRAMAS}")

# The headers of dialogo/, from the lowest to the highest.
# The console, then the events of a session and their destinations, then
# the session that carries them.
set(orden mensajes.h flujo.h flujo_memoria.h codificacion.h calculo.h consola.h oyente.h
          desarrollo_en_consola.h cinta.h registro.h registro_json.h memoria.h sesion.h dialogo.h
          argumentos.h)
# What each source of dialogo/ stands on: the rank of the header it
# implements, or above the headers it needs.
foreach(fuente IN ITEMS flujo_memoria codificacion consola desarrollo_en_consola cinta registro
                        registro_json memoria sesion argumentos)
  list(FIND orden ${fuente}.h rango_${fuente}.cpp)
endforeach()
list(FIND orden sesion.h rango_sesion)
foreach(fuente IN ITEMS flujo_posix flujo_windows flujo_web puerta)
  set(rango_${fuente}.cpp ${rango_sesion})
endforeach()
list(FIND orden dialogo.h rango_dialogo)
foreach(fuente IN ITEMS escritor lector)
  set(rango_${fuente}.cpp ${rango_dialogo})
endforeach()

set(fallos "")
macro(falla texto)
  string(APPEND fallos "${texto}\n")
endmacro()

# The number layer: its own headers only, by their bare names.
file(GLOB numeros RELATIVE ${RAIZ} ${RAIZ}/dialogo/numeros/*)
foreach(archivo IN LISTS numeros)
  file(STRINGS ${RAIZ}/${archivo} incluidos REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(linea IN LISTS incluidos)
    string(REGEX REPLACE ".*\"([^\"]*)\".*" "\\1" incluido "${linea}")
    if(incluido MATCHES "/" OR NOT EXISTS ${RAIZ}/dialogo/numeros/${incluido})
      falla("${archivo}: includes \"${incluido}\", outside dialogo/numeros/")
    endif()
  endforeach()
endforeach()

# The dialogue layer: no header ranked above the file's own.
file(GLOB dialogo RELATIVE ${RAIZ}/dialogo ${RAIZ}/dialogo/*.h ${RAIZ}/dialogo/*.cpp)
foreach(archivo IN LISTS dialogo)
  list(FIND orden ${archivo} propio)
  if(propio LESS 0)
    if(NOT DEFINED rango_${archivo})
      falla("dialogo/${archivo}: has no place in the layers' order (tests/estatico/capas.cmake)")
      continue()
    endif()
    set(propio ${rango_${archivo}})
  endif()
  file(STRINGS ${RAIZ}/dialogo/${archivo} incluidos REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(linea IN LISTS incluidos)
    string(REGEX REPLACE ".*\"([^\"]*)\".*" "\\1" incluido "${linea}")
    if(incluido MATCHES "^numeros/[^/]+$" AND EXISTS ${RAIZ}/dialogo/${incluido})
      continue()
    endif()
    list(FIND orden ${incluido} rango)
    if(rango LESS 0)
      falla("dialogo/${archivo}: includes \"${incluido}\", no header of the dialogue")
    elseif(rango GREATER propio)
      falla("dialogo/${archivo}: includes \"${incluido}\", a layer above it")
    endif()
  endforeach()
endforeach()

# The programs: the dialogue's face (dialogo.h, argumentos.h) and their own
# headers.
foreach(programa IN LISTS programas)
  file(GLOB fuentes RELATIVE ${RAIZ} ${RAIZ}/${programa}/*.h ${RAIZ}/${programa}/*.cpp)
  foreach(archivo IN LISTS fuentes)
    file(STRINGS ${RAIZ}/${archivo} incluidos REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(linea IN LISTS incluidos)
      string(REGEX REPLACE ".*\"([^\"]*)\".*" "\\1" incluido "${linea}")
      if(NOT incluido MATCHES "^(dialogo|argumentos)\\.h$" AND NOT EXISTS ${RAIZ}/${programa}/${incluido})
        falla("${archivo}: includes \"${incluido}\", neither the dialogue's face nor its own")
      endif()
    endforeach()
  endforeach()
endforeach()

# The compiler's 128-bit integers: only in the extended type's word
# arithmetic, which has the portable halves beside it.
file(GLOB_RECURSE todas ${RAIZ}/dialogo/* ${RAIZ}/fuzz/*)
foreach(programa IN LISTS programas)
  file(GLOB_RECURSE suyas ${RAIZ}/${programa}/*)
  list(APPEND todas ${suyas})
endforeach()
foreach(archivo IN LISTS todas)
  file(STRINGS ${archivo} lineas REGEX "__int128")
  if(lineas AND NOT archivo STREQUAL "${RAIZ}/dialogo/numeros/extendido.h")
    falla("${archivo}: uses __int128 outside dialogo/numeros/extendido.h")
  endif()
endforeach()

list(LENGTH numeros n_numeros)
list(LENGTH dialogo n_dialogo)
if(fallos)
  message(FATAL_ERROR "${fallos}")
endif()
message("${n_numeros} files in dialogo/numeros/, ${n_dialogo} in dialogo/: every include in its layer")
