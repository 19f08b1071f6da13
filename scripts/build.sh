#!/usr/bin/env bash
# Configures and builds (Release) the Linux program into build/, torvalen.exe, cross-built
# with mingw-w64, into build-win/ and the web edition, built with emscripten, into build-web/
# (its site in build-web/site/); the other two run the Linux build's generator tools.
# Extra arguments go to every configure step. TORVALEN_BUILDS picks among "linux windows web"
# (linux always builds); TORVALEN_WERROR=ON makes every compiler warning an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
builds=${TORVALEN_BUILDS:-linux windows web}
werror=-DTORVALEN_WERROR=${TORVALEN_WERROR:-OFF}
. scripts/need.sh
# cmake starts the compilers and ninja itself: say here which package is missing.
need cmake cmake ninja ninja-build g++ g++
[[ " $builds " != *" windows "* ]] || need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64 makensis nsis
[[ " $builds " != *" web "* ]] || need emcc emscripten node nodejs

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$werror" "$@" >/dev/null
cmake --build build -j"$(nproc)"

if [[ " $builds " == *" windows "* ]]; then
  cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
        -DTORVALEN_HOST_TOOLS="$PWD/build/TorvalenHostTools.cmake" "$werror" "$@" >/dev/null
  cmake --build build-win -j"$(nproc)"
fi

if [[ " $builds " == *" web "* ]]; then
  cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
        -DTORVALEN_HOST_TOOLS="$PWD/build/TorvalenHostTools.cmake" "$werror" "$@" >/dev/null
  cmake --build build-web -j"$(nproc)"
fi
