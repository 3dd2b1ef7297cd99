# Fails if the compiler's own extended type comes back into the programs'
# sources: their arithmetic must be the software type's, the same everywhere.
#   cmake -DRAIZ=<source dir> -P sin_long_double.cmake
file(GLOB_RECURSE fuentes
  ${RAIZ}/dialogo/* ${RAIZ}/barraje/* ${RAIZ}/aterrizaje/* ${RAIZ}/aislamiento/*)
set(hallados 0)
foreach(fuente IN LISTS fuentes)
  file(STRINGS ${fuente} lineas REGEX "long[ \t]+double|__float80")
  foreach(linea IN LISTS lineas)
    message("${fuente}: ${linea}")
    math(EXPR hallados "${hallados} + 1")
  endforeach()
endforeach()
list(LENGTH fuentes n)
if(hallados GREATER 0)
  message(FATAL_ERROR "${hallados} line(s) use the compiler's extended type")
endif()
message("${n} files, none uses the compiler's extended type")
