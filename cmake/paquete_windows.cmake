# The Windows edition's package: in a Windows build, `cpack -G ZIP` gives
# subestaciones-<version>-win64.zip, one folder with the three programs, the
# README, the licence, the worked examples and a short guide for Windows
# users. It takes only what is installed as the `windows` component, laid out
# flat as a user unzips and runs it, apart from the other install rules.
if(NOT WIN32)
  return()
endif()

set(_componente windows)
foreach(programa IN LISTS programas)
  install(TARGETS ${programa} RUNTIME DESTINATION . COMPONENT ${_componente} EXCLUDE_FROM_ALL)
endforeach()

# Notepad on older Windows shows a text with bare LF line ends as one line.
file(READ ${PROJECT_SOURCE_DIR}/LEEME-windows.txt _leeme)
string(REPLACE "\n" "\r\n" _leeme "${_leeme}")
file(WRITE ${PROJECT_BINARY_DIR}/paquete_windows/LEEME-windows.txt "${_leeme}")

set(_documentos README.md ${PROJECT_BINARY_DIR}/paquete_windows/LEEME-windows.txt)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  list(APPEND _documentos LICENSE)
endif()
install(FILES ${_documentos} DESTINATION . COMPONENT ${_componente} EXCLUDE_FROM_ALL)
# The answer files go as they are, LF line ends included: the programs take
# them so, and their expected outputs compare byte for byte.
install(DIRECTORY ejemplos/ DESTINATION ejemplos COMPONENT ${_componente} EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${_componente})
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Straight into the folder, not under the Debian package's /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX "")
set(CPACK_STRIP_FILES ON)
