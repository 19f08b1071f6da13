# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (GCC 12):
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DTORVALEN_HOST_TOOLS=build/TorvalenHostTools.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TORVALEN_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model: its C++ library has std::mutex and std::thread (doctest needs the
# first), where Debian's default win32 one has neither.
set(CMAKE_C_COMPILER ${TORVALEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TORVALEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TORVALEN_MINGW_TRIPLE}-windres)

# Headers and libraries only from the Windows sysroot; programs (the host tools) from Linux.
set(CMAKE_FIND_ROOT_PATH /usr/${TORVALEN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread go into each exe, so that it needs no DLL of ours.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
