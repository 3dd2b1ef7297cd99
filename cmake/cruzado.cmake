# Cross build for Linux on another processor with Debian's cross compiler for
# the GNU triplet in SUBESTACIONES_TRIPLETE (aarch64-linux-gnu,
# arm-linux-gnueabihf, s390x-linux-gnu...); the tests run the programs under
# qemu's user-mode emulation, which finds the target's libraries (GoogleTest's
# test programs are not static) under /usr/<triplet>.
if(NOT SUBESTACIONES_TRIPLETE)
  message(FATAL_ERROR "cmake/cruzado.cmake needs -DSUBESTACIONES_TRIPLETE=<GNU triplet>")
endif()
# The checks that CMake compiles on its own read this file again, without our
# cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SUBESTACIONES_TRIPLETE)

set(_triplete ${SUBESTACIONES_TRIPLETE})
string(REGEX MATCH "^[^-]+" _procesador ${_triplete})
# qemu names the emulators after the processor, with a few names of its own.
set(_qemu ${_procesador})
if(_procesador MATCHES "^i[3-6]86$")
  set(_qemu i386)
elseif(_procesador STREQUAL "powerpc64le")
  set(_qemu ppc64le)
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${_procesador})
set(CMAKE_C_COMPILER ${_triplete}-gcc)
set(CMAKE_CXX_COMPILER ${_triplete}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${_triplete})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The target's loader comes from QEMU_LD_PREFIX, and its libraries must come
# from the same place: the host's own cache of libraries would otherwise hand
# it the host's copy for that architecture where one is installed (i386's
# /lib32, which the sanitizers' runtime brings), a C library of another
# build than the loader's, on which the first new thread hangs.
set(CMAKE_CROSSCOMPILING_EMULATOR env QEMU_LD_PREFIX=/usr/${_triplete}
    QEMU_SET_ENV=LD_LIBRARY_PATH=/usr/${_triplete}/lib qemu-${_qemu})
