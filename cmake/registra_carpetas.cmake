# Runs at install time, before the first file is installed: records which
# folders of the install do not exist yet, so that the desinstalar target
# (cmake/desinstala.cmake) removes those and no others once they are empty.
# A folder that was already there (a shared one such as bin or
# share/man/man1) is never recorded. The documentation folder is named after
# the project and is recorded as ours whether or not it existed.
#
# Set by the install rule that includes this file:
#   CARPETAS_DESTINO  the install's destinations, relative to the prefix or
#                     absolute
#   CARPETA_DOC       the documentation folder, the same way
#   REGISTRO          the file that keeps the record, in the build folder
#
# Paths are recorded without DESTDIR, as CMake's install_manifest.txt keeps
# the files; their existence is checked under DESTDIR. A later install adds
# to the record, so that a second install, which creates nothing, does not
# make the first one's folders shared.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

function(ruta_instalada destino salida)
  if(IS_ABSOLUTE "${destino}")
    set(ruta "${destino}")
  else()
    set(ruta "${CMAKE_INSTALL_PREFIX}/${destino}")
  endif()
  cmake_path(NORMAL_PATH ruta)
  string(REGEX REPLACE "(.)/+$" "\\1" ruta "${ruta}")
  set(${salida} "${ruta}" PARENT_SCOPE)
endfunction()

set(creadas "")
set(propias "")
if(EXISTS "${REGISTRO}")
  file(STRINGS "${REGISTRO}" lineas)
  foreach(linea IN LISTS lineas)
    if(linea MATCHES "^creada (.+)$")
      list(APPEND creadas "${CMAKE_MATCH_1}")
    elseif(linea MATCHES "^propia (.+)$")
      list(APPEND propias "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()

foreach(destino IN LISTS CARPETAS_DESTINO)
  ruta_instalada("${destino}" carpeta)
  # Up from the destination to the first folder that exists: those above it
  # exist too.
  while(NOT IS_DIRECTORY "$ENV{DESTDIR}${carpeta}")
    list(APPEND creadas "${carpeta}")
    cmake_path(GET carpeta PARENT_PATH arriba)
    if(arriba STREQUAL carpeta OR arriba STREQUAL "")
      break()
    endif()
    set(carpeta "${arriba}")
  endwhile()
endforeach()
ruta_instalada("${CARPETA_DOC}" doc)
list(APPEND propias "${doc}")
list(REMOVE_DUPLICATES creadas)
list(REMOVE_DUPLICATES propias)

set(texto "")
foreach(carpeta IN LISTS creadas)
  string(APPEND texto "creada ${carpeta}\n")
endforeach()
foreach(carpeta IN LISTS propias)
  string(APPEND texto "propia ${carpeta}\n")
endforeach()
file(WRITE "${REGISTRO}" "${texto}")
cmake_policy(POP)
