# Build for WebAssembly with the distribution's emscripten; the tests run the
# command-line build under node.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Emscripten's optimiser runs under node and looks for its acorn parser in
# the distribution's node modules.
set(_entorno_emscripten ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${_entorno_emscripten})
set(CMAKE_CXX_COMPILER_LAUNCHER ${_entorno_emscripten})
set(CMAKE_C_LINKER_LAUNCHER ${_entorno_emscripten})
set(CMAKE_CXX_LINKER_LAUNCHER ${_entorno_emscripten})

# With its built-in fetch, node takes emscripten's loader down the browser's
# road, which cannot load a module from a file path: the programs carry theirs
# inlined, the unit tests do not.
find_program(NODE_JS_EXECUTABLE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_JS_EXECUTABLE} --no-experimental-fetch)

# Sessions end by throwing from deep inside a calculation, so exceptions are
# on everywhere.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
