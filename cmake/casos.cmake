# casos(FUNCION COLUMNAS VALOR...)
#
# Every table of cases of the build: the VALORes are read as rows of
# COLUMNAS values each, in order, and FUNCION is called once per row with
# that row's values as its arguments. An empty value is written "" and
# reaches FUNCION as an empty argument.
function(casos funcion columnas)
  set(valores "${ARGN}")
  list(LENGTH valores n)
  math(EXPR sobran "${n} % ${columnas}")
  if(n EQUAL 0 OR NOT sobran EQUAL 0)
    message(FATAL_ERROR "casos(${funcion}): ${n} values do not make rows of ${columnas}")
  endif()
  math(EXPR ultimo "${n} - 1")
  foreach(inicio RANGE 0 ${ultimo} ${columnas})
    math(EXPR fin "${inicio} + ${columnas} - 1")
    set(llamada "${funcion}(")
    foreach(k RANGE ${inicio} ${fin})
      list(GET valores ${k} valor)
      string(APPEND llamada " [==[${valor}]==]")
    endforeach()
    cmake_language(EVAL CODE "${llamada})")
  endforeach()
endfunction()
