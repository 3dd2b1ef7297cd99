# Cross build for 64-bit Windows with the distribution's MinGW-w64 compiler
# (POSIX thread model); the tests run the programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable, the test programs included, carries the C and C++
# runtimes and the thread library linked in: it needs only the DLLs that
# every Windows has, and Wine finds nothing else to load.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The Wine prefix lives in the build tree, so that a build never touches the
# user's own Wine set-up.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/corre_en_wine.sh ${CMAKE_BINARY_DIR}/wine)
