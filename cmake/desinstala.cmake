# The desinstalar target: removes every file that the last install from this
# build folder installed (install_manifest.txt), then the folders of that
# install left empty which are ours: those the install created
# (install_carpetas.txt, written by cmake/registra_carpetas.cmake) and the
# documentation folder, named after the project, with whatever is inside it.
# A folder that was there before the install, or that still holds anything,
# stays. DESTDIR is honoured as at install time.
#
#   cmake -DCONSTRUCCION=BUILD_DIR -P desinstala.cmake
cmake_minimum_required(VERSION 3.25)

set(manifiesto "${CONSTRUCCION}/install_manifest.txt")
set(registro "${CONSTRUCCION}/install_carpetas.txt")
if(NOT EXISTS "${manifiesto}")
  message(FATAL_ERROR "No hay ${manifiesto}: desde esta carpeta no se ha instalado nada.")
endif()

file(STRINGS "${manifiesto}" archivos)
set(creadas "")
set(propias "")
if(EXISTS "${registro}")
  file(STRINGS "${registro}" lineas)
  foreach(linea IN LISTS lineas)
    if(linea MATCHES "^creada (.+)$")
      list(APPEND creadas "${CMAKE_MATCH_1}")
    elseif(linea MATCHES "^propia (.+)$")
      list(APPEND propias "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()

set(borrados 0)
set(candidatas "")
foreach(archivo IN LISTS archivos)
  set(ruta "$ENV{DESTDIR}${archivo}")
  if(EXISTS "${ruta}" OR IS_SYMLINK "${ruta}")
    file(REMOVE "${ruta}")
    if(EXISTS "${ruta}" OR IS_SYMLINK "${ruta}")
      message(FATAL_ERROR "No se pudo borrar ${ruta}")
    endif()
    message(STATUS "Borrado: ${ruta}")
    math(EXPR borrados "${borrados} + 1")
  else()
    message(STATUS "No estaba: ${ruta}")
  endif()
  # Every folder above the file may be left empty.
  set(carpeta "${archivo}")
  while(TRUE)
    cmake_path(GET carpeta PARENT_PATH arriba)
    if(arriba STREQUAL carpeta OR arriba STREQUAL "")
      break()
    endif()
    set(carpeta "${arriba}")
    list(APPEND candidatas "${carpeta}")
  endwhile()
endforeach()

# In reverse order every folder comes before the folders above it, which
# its removal may leave empty.
list(REMOVE_DUPLICATES candidatas)
list(SORT candidatas ORDER DESCENDING)
set(quitadas 0)
foreach(carpeta IN LISTS candidatas)
  set(nuestra FALSE)
  if(carpeta IN_LIST creadas)
    set(nuestra TRUE)
  endif()
  foreach(propia IN LISTS propias)
    string(FIND "${carpeta}/" "${propia}/" posicion)
    if(posicion EQUAL 0)
      set(nuestra TRUE)
    endif()
  endforeach()
  set(ruta "$ENV{DESTDIR}${carpeta}")
  if(nuestra AND IS_DIRECTORY "${ruta}" AND NOT IS_SYMLINK "${ruta}")
    # Hidden entries count as contents too.
    file(GLOB dentro LIST_DIRECTORIES true "${ruta}/*")
    if(dentro STREQUAL "")
      # Empty, as just checked: removing it recursively removes the folder alone.
      file(REMOVE_RECURSE "${ruta}")
      if(IS_DIRECTORY "${ruta}")
        message(FATAL_ERROR "No se pudo borrar la carpeta ${ruta}")
      endif()
      message(STATUS "Carpeta borrada: ${ruta}")
      math(EXPR quitadas "${quitadas} + 1")
    endif()
  endif()
endforeach()
file(REMOVE "${registro}")
message(STATUS "Desinstalados ${borrados} archivos y ${quitadas} carpetas.")
