# The Windows edition's package: in a Windows build, `cpack -G ZIP` gives
# subestaciones-<version>-win64.zip, one folder with the three programs, the
# README, the licence, the worked examples and a short guide for Windows
# users. It takes only what is installed as the `windows` component, laid out
# flat as a user unzips and runs it, apart from the other install rules
# (which a plain `cmake --install` follows, as on any system).
if(NOT WIN32)
  return()
endif()

set(_componente windows)
foreach(programa IN LISTS programas)
  install(TARGETS ${programa} RUNTIME DESTINATION . COMPONENT ${_componente} EXCLUDE_FROM_ALL)
endforeach()

# Notepad on older Windows shows a text with bare LF line ends as one line.
configure_file(${PROJECT_SOURCE_DIR}/LEEME-windows.txt
  ${PROJECT_BINARY_DIR}/paquete_windows/LEEME-windows.txt @ONLY NEWLINE_STYLE CRLF)

install(FILES README.md LICENSE ${PROJECT_BINARY_DIR}/paquete_windows/LEEME-windows.txt
  DESTINATION . COMPONENT ${_componente} EXCLUDE_FROM_ALL)
# The answer files go as they are, LF line ends included: the programs take
# them so, and their expected outputs compare byte for byte.
install(DIRECTORY ejemplos/ DESTINATION ejemplos COMPONENT ${_componente} EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${_componente};/")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Straight into the folder, not under the Debian package's /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX "")
set(CPACK_STRIP_FILES ON)
