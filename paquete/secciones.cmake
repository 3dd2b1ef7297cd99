# Run by cpack on the staged files, before it builds the package: strips the
# programs' .comment section, the compilers' version notes that the linker
# gathers from every object and that nothing reads at run time, as Debian's
# own packaging does. CPack's stripping keeps it.
file(GLOB programas "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
foreach(programa IN LISTS programas)
  execute_process(COMMAND ${CPACK_SUBESTACIONES_STRIP} --remove-section=.comment ${programa}
    RESULT_VARIABLE estado)
  if(estado)
    message(FATAL_ERROR "cannot strip the .comment section of ${programa}")
  endif()
endforeach()
