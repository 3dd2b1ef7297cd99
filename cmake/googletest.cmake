# Finds GoogleTest for the unit tests. A cross build finds no GoogleTest for
# its target, so it compiles the one the distribution ships as sources
# (/usr/src/googletest, from libgtest-dev) with the cross compiler.
find_package(GTest QUIET)
set(_fuentes_gtest /usr/src/googletest)
if(NOT GTest_FOUND AND CMAKE_CROSSCOMPILING AND EXISTS ${_fuentes_gtest}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Its project predates the policy on link-time optimisation and would warn
  # at every configure that it ignores ours; it is built without it below.
  set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)
  add_subdirectory(${_fuentes_gtest} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(biblioteca IN ITEMS gtest gtest_main)
    # Not our code: its warnings are not ours to fix.
    target_compile_options(${biblioteca} PRIVATE -w)
    set_target_properties(${biblioteca} PROPERTIES INTERPROCEDURAL_OPTIMIZATION_RELEASE OFF
                                                   INTERPROCEDURAL_OPTIMIZATION_RELWITHDEBINFO OFF)
    if(NOT TARGET GTest::${biblioteca})
      add_library(GTest::${biblioteca} ALIAS ${biblioteca})
    endif()
  endforeach()
  set(GTest_FOUND TRUE)
endif()
