# The web edition: the same calc/, run-time core and window/ built with emscripten
# (cmake/emscripten.cmake) for a page, over the host in runtime/web. The top-level
# CMakeLists.txt includes it in place of the Linux branch. The core's tables run under node.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "The web edition is built with -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake")
endif()

torvalen_import_host_tools("The web edition")

# The form's face as the page draws it (CSS ButtonFace in Chromium): the colour of the installed
# app's title bar and splash, and the ground of its maskable icon.
set(TORVALEN_WEB_FACE "#EFEFEF")

# torvalen_add_page(TARGET DIR [SOURCES src...] [START file.js] [HEADERS file]): the program as
# an ES module in DIR, which starts it when loaded (START: the script appended to do so), with
# index.html beside it, which holds the form's elements from the start (page.cmake, here), and
# HEADERS, the lines a server adds to it. The target's TORVALEN_LINK_TRACE is the linker's list
# of what it took, the libraries among them; TORVALEN_PAGE_PARTS, the page writer's parts.
function(torvalen_add_page target dir)
  cmake_parse_arguments(P "" "START;HEADERS" "SOURCES" ${ARGN})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/window/main_web.cpp ${P_SOURCES})
  target_link_libraries(${target} PRIVATE torvalen_window torvalen_web)
  set(early ${PROJECT_SOURCE_DIR}/runtime/web/early.js)
  set(start ${PROJECT_SOURCE_DIR}/runtime/web/start.js)
  if(P_START)
    set(start ${P_START})
  endif()
  target_link_options(${target} PRIVATE
    --bind -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=TorvalenPage -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 --extern-pre-js ${early} --extern-post-js ${start}
    # No code made from text at run time (embind's new Function), which the page's policy forbids.
    -sDYNAMIC_EXECUTION=0)
  set(trace ${CMAKE_CURRENT_BINARY_DIR}/${target}-link-trace.txt)
  target_link_options(${target} PRIVATE -Wl,--trace)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME torvalen RUNTIME_OUTPUT_DIRECTORY ${dir}
                        LINK_DEPENDS "${early};${start}" TORVALEN_LINK_TRACE ${trace}
                        CXX_LINKER_LAUNCHER "${CMAKE_CXX_LINKER_LAUNCHER};sh;${PROJECT_SOURCE_DIR}/cmake/link_trace.sh;${trace}"
                        TORVALEN_PAGE_PARTS ${CMAKE_CURRENT_BINARY_DIR}/${target}-page)
  torvalen_write_page(DIR ${dir} PARTS ${CMAKE_CURRENT_BINARY_DIR}/${target}-page HEADERS ${P_HEADERS}
                      FACE ${TORVALEN_WEB_FACE} COMMENT "Writing the page of ${target} with its form")
  add_custom_target(${target}_page ALL DEPENDS ${dir}/index.html ${P_HEADERS})
endfunction()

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
add_subdirectory(bench)           # the figures and conversions timed under node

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
  add_subdirectory(tests/bench)
endif()
