# Runs PROGRAMA (through EMULADOR, its arguments joined by "|", when set),
# with ARGUMENTOS (joined by "|" too) when set, on PREFIJO.entrada and
# compares what it writes with the expected files, ESPERADO.salida (or
# ESPERADO.EXTENSION, when EXTENSION is set) and ESPERADO.errores (ESPERADO
# is PREFIJO unless set). Called by the tests that transcripcion() defines.
foreach(v PROGRAMA PREFIJO ESTADO TRABAJO)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "missing -D${v}")
  endif()
endforeach()

file(MAKE_DIRECTORY ${TRABAJO})
set(salida ${TRABAJO}/salida)
set(errores ${TRABAJO}/errores)
string(REPLACE "|" ";" emulador "${EMULADOR}")
string(REPLACE "|" ";" argumentos "${ARGUMENTOS}")
if(NOT ESPERADO)
  set(ESPERADO ${PREFIJO})
endif()
execute_process(COMMAND ${emulador} ${PROGRAMA} ${argumentos}
  INPUT_FILE ${PREFIJO}.entrada
  OUTPUT_FILE ${salida}
  ERROR_FILE ${errores}
  RESULT_VARIABLE estado
  TIMEOUT 20)

set(esperado_errores ${ESPERADO}.errores)
if(NOT EXISTS ${esperado_errores})
  set(esperado_errores ${TRABAJO}/sin_errores)
  file(WRITE ${esperado_errores} "")
endif()

set(fallos "")
if(NOT "${estado}" STREQUAL "${ESTADO}")
  string(APPEND fallos "exit status: expected ${ESTADO}, got ${estado}\n")
endif()
# Adds to `fallos` if the stream QUE wrote OBTENIDO where ESPERADO was due.
function(compara que esperado obtenido)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${esperado} ${obtenido}
    RESULT_VARIABLE distinto)
  if(distinto)
    set(fallos "${fallos}${que} differs from ${esperado} (got ${obtenido})\n" PARENT_SCOPE)
    find_program(DIFF diff)
    if(DIFF)
      execute_process(COMMAND ${DIFF} -u ${esperado} ${obtenido})
    endif()
  endif()
endfunction()
if(NOT EXTENSION)
  set(EXTENSION salida)
endif()
compara(salida ${ESPERADO}.${EXTENSION} ${salida})
compara(errores ${esperado_errores} ${errores})

if(fallos)
  message(FATAL_ERROR "${fallos}")
endif()
