# transcripcion(PROGRAMA PREFIJO ESTADO [ESPERADO PREFIJO2] [NOMBRE NAME]
#               [EXTENSION EXT] [ARGUMENTOS ARG...])
#
# One CTest test, named PROGRAMA.<file name of PREFIJO>, that runs the built
# PROGRAMA with PREFIJO.entrada as standard input and compares, byte for byte,
# its standard output with PREFIJO.salida, its error stream with
# PREFIJO.errores (empty when that file is absent) and its exit status with
# ESTADO. Given ARGUMENTOS, the program is called with them; given ESPERADO,
# the expected files are PREFIJO2.salida and PREFIJO2.errores; given
# EXTENSION, the expected output is PREFIJO2.EXT; given NOMBRE, the test is
# PROGRAMA.NAME. Where the test build PROGRAMA_sin_memoria
# exists, the same transcript runs against it too, as
# PROGRAMA_sin_memoria.<name>.
include(${CMAKE_CURRENT_LIST_DIR}/casos.cmake)
set(_transcripcion_script ${CMAKE_CURRENT_LIST_DIR}/compara_transcripcion.cmake)

function(transcripcion programa prefijo estado)
  cmake_parse_arguments(PARSE_ARGV 3 opcion "" "ESPERADO;NOMBRE;EXTENSION" "ARGUMENTOS")
  set(esperado ${prefijo})
  if(opcion_ESPERADO)
    set(esperado ${opcion_ESPERADO})
  endif()
  get_filename_component(nombre ${esperado} NAME)
  if(opcion_NOMBRE)
    set(nombre ${opcion_NOMBRE})
  endif()
  string(REPLACE ";" "|" argumentos "${opcion_ARGUMENTOS}")
  set(variantes ${programa})
  if(TARGET ${programa}_sin_memoria)
    list(APPEND variantes ${programa}_sin_memoria)
  endif()
  # A cross build runs its programs through the emulator; its arguments are
  # handed over joined by "|", since a list would split the -D argument.
  string(REPLACE ";" "|" emulador "${CMAKE_CROSSCOMPILING_EMULATOR}")
  foreach(variante IN LISTS variantes)
    add_test(NAME ${variante}.${nombre}
      COMMAND ${CMAKE_COMMAND}
        "-DEMULADOR=${emulador}"
        -DPROGRAMA=$<TARGET_FILE:${variante}>
        -DPREFIJO=${prefijo}
        -DESPERADO=${esperado}
        "-DARGUMENTOS=${argumentos}"
        "-DEXTENSION=${opcion_EXTENSION}"
        -DESTADO=${estado}
        -DTRABAJO=${CMAKE_CURRENT_BINARY_DIR}/transcripciones/${variante}/${nombre}
        -P ${_transcripcion_script})
    set_tests_properties(${variante}.${nombre} PROPERTIES TIMEOUT 30 LABELS transcripcion)
  endforeach()
endfunction()

# transcripciones(PROGRAMA PREFIJO ESTADO [PREFIJO ESTADO]...)
#
# transcripcion() for each row of a table of (PREFIJO, ESTADO); a relative
# PREFIJO is taken from the calling directory.
function(transcripciones programa)
  casos(_transcripcion_de_tabla 2 ${ARGN})
endfunction()

# One row of transcripciones(); `programa` is that call's.
function(_transcripcion_de_tabla prefijo estado)
  if(NOT IS_ABSOLUTE ${prefijo})
    set(prefijo ${CMAKE_CURRENT_SOURCE_DIR}/${prefijo})
  endif()
  transcripcion(${programa} ${prefijo} ${estado})
endfunction()

# desarrollos(PROGRAMA PREFIJO ESTADO [PREFIJO ESTADO]...)
#
# transcripcion() with --desarrollo --eco for each row of a table of
# (PREFIJO, ESTADO): the answers are PREFIJO.entrada, the expected output
# desarrollo/<file name of PREFIJO>.salida (and .errores) beside the calling
# CMakeLists.txt; each test is named PROGRAMA.desarrollo.<file name>.
function(desarrollos programa)
  casos(_desarrollo_de_tabla 2 ${ARGN})
endfunction()

function(_desarrollo_de_tabla prefijo estado)
  if(NOT IS_ABSOLUTE ${prefijo})
    set(prefijo ${CMAKE_CURRENT_SOURCE_DIR}/${prefijo})
  endif()
  get_filename_component(nombre ${prefijo} NAME)
  transcripcion(${programa} ${prefijo} ${estado}
    ESPERADO ${CMAKE_CURRENT_SOURCE_DIR}/desarrollo/${nombre}
    NOMBRE desarrollo.${nombre}
    ARGUMENTOS --desarrollo --eco)
endfunction()

# registros(PROGRAMA PREFIJO ESTADO [PREFIJO ESTADO]...)
#
# transcripcion() with --json=- for each row of a table of (PREFIJO,
# ESTADO): the answers are PREFIJO.entrada, the expected records
# registro/<file name of PREFIJO>.jsonl (and .errores) beside the calling
# CMakeLists.txt; each test is named PROGRAMA.registro.<file name>.
function(registros programa)
  casos(_registro_de_tabla 2 ${ARGN})
endfunction()

function(_registro_de_tabla prefijo estado)
  if(NOT IS_ABSOLUTE ${prefijo})
    set(prefijo ${CMAKE_CURRENT_SOURCE_DIR}/${prefijo})
  endif()
  get_filename_component(nombre ${prefijo} NAME)
  transcripcion(${programa} ${prefijo} ${estado}
    ESPERADO ${CMAKE_CURRENT_SOURCE_DIR}/registro/${nombre}
    NOMBRE registro.${nombre}
    ARGUMENTOS --json=-)
endfunction()

# memorias(PROGRAMA PREFIJO ESTADO [PREFIJO ESTADO]...)
#
# transcripcion() with --memoria=- for each row of a table of (PREFIJO,
# ESTADO): the answers are PREFIJO.entrada, the expected report
# memoria/<file name of PREFIJO>.html (and .errores) beside the calling
# CMakeLists.txt, a document to open in a browser and read; each test is
# named PROGRAMA.memoria.<file name>.
function(memorias programa)
  casos(_memoria_de_tabla 2 ${ARGN})
endfunction()

function(_memoria_de_tabla prefijo estado)
  if(NOT IS_ABSOLUTE ${prefijo})
    set(prefijo ${CMAKE_CURRENT_SOURCE_DIR}/${prefijo})
  endif()
  get_filename_component(nombre ${prefijo} NAME)
  transcripcion(${programa} ${prefijo} ${estado}
    ESPERADO ${CMAKE_CURRENT_SOURCE_DIR}/memoria/${nombre}
    NOMBRE memoria.${nombre}
    EXTENSION html
    ARGUMENTOS --memoria=-)
endfunction()
