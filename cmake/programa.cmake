# programa(NOMBRE FUENTE...)
#
# One program: its calculations, the FUENTEs, as the library NOMBRE_calculos
# (which the tests and the fuzz target link too), and the executable NOMBRE
# from main.cpp, linked static where the build links the programs so
# (`enlace_estatico`, set at the top level). Called from the program's own
# folder.
function(programa nombre)
  add_library(${nombre}_calculos STATIC ${ARGN})
  target_include_directories(${nombre}_calculos PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${nombre}_calculos PUBLIC dialogo)

  add_executable(${nombre} main.cpp)
  target_link_libraries(${nombre} PRIVATE ${nombre}_calculos)
  if(enlace_estatico)
    target_link_options(${nombre} PRIVATE ${enlace_estatico})
  endif()
endfunction()
