# Building the page with Debian's emscripten (3.1.6):
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
#         -DTORVALEN_HOST_TOOLS=build/TorvalenHostTools.cmake
# Debian installs the platform file with the compiler. CTest runs the programs under node,
# without node's own fetch, which would take over loading the .wasm and cannot read a file.
find_program(TORVALEN_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TORVALEN_NODE} --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's JavaScript optimiser needs acorn, which Debian installs where this node does not look.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
