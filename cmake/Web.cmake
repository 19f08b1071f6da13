# The web edition: the same calc/, run-time core and window/ built with emscripten
# (cmake/emscripten.cmake) for a page, over the host in runtime/web. The top-level
# CMakeLists.txt includes it in place of the Linux branch. The core's tables run under node.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "The web edition is built with -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake")
endif()

torvalen_import_host_tools("The web edition")

# The page is fetched before it runs: optimised for size. The floating-point flags stay those
# of every build (torvalen_strict_fp).
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

# The core raises its run-time error as a C++ exception, which emscripten leaves out unless
# asked; every object and the link must agree. WebAssembly's own exceptions (every browser
# since 2022, node 17 on) take a quarter less code than emscripten's JavaScript ones, and the
# small allocator suits a program that allocates little.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sMALLOC=emmalloc)

if(TORVALEN_TESTS)
  enable_testing()
endif()

add_subdirectory(runtime)
add_subdirectory(calc)
add_subdirectory(window)
add_subdirectory(packaging/web)   # torvalen-VERSION-web.zip, made by cpack

if(TORVALEN_TESTS)
  # The core's tables, the same sources as on Linux, under node: built for node alone, ending
  # with main's status, with room for the megabyte texts.
  add_link_options(-sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
  add_subdirectory(tests/calc)
  add_subdirectory(tests/runtime)
  add_subdirectory(tests/description)
  add_subdirectory(tests/web)
  add_subdirectory(fuzz)
  add_subdirectory(tests/fuzz)
endif()
