# The web edition: the same calc/, run-time core and window/ built with emscripten
# (cmake/emscripten.cmake) for a page, over this host. The top-level CMakeLists.txt includes it
# in place of the Linux branch. The core's tables run under node. Here too are the host's build
# steps, with the page's template, the service worker's and the servers' headers beside them
# (index.html.in, sw.js.in, _headers.in) and the scripts they run at build time.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "The web edition is built with -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake")
endif()

torvalen_import_host_tools("The web edition")

# The form's face as the page draws it (CSS ButtonFace in Chromium): the colour of the installed
# app's title bar and splash, and the ground of its maskable icon.
set(TORVALEN_WEB_FACE "#EFEFEF")

# The site's files are named after the program, in lower case: its script module and .wasm,
# its icons and its manifest.
string(TOLOWER "${TORVALEN_PROGRAM_NAME}" TORVALEN_WEB_STEM)

# This folder: the steps below run its scripts from wherever they are called, and a site names
# the host's templates through it.
set(TORVALEN_WEB_HOST_DIR ${CMAKE_CURRENT_LIST_DIR})

# torvalen_write_page(DIR dir PARTS folder TEMPLATE index.html.in [HEADERS file HEADERS_TEMPLATE
#                     _headers.in] [FACE #RRGGBB] [COMMENT text]):
# dir/index.html, holding the form's elements from the start: the page writer writes them from
# the window plan into PARTS, and page.cmake puts them into TEMPLATE with the policy whose style
# hash only the finished style sheet gives; HEADERS, the same policy for the server, from
# HEADERS_TEMPLATE. FACE is the form's face, the colour of the installed app.
function(torvalen_write_page)
  cmake_parse_arguments(P "" "DIR;PARTS;TEMPLATE;HEADERS;HEADERS_TEMPLATE;FACE;COMMENT" "" ${ARGN})
  if(NOT P_DIR OR NOT P_PARTS OR NOT P_TEMPLATE OR (P_HEADERS AND NOT P_HEADERS_TEMPLATE) OR P_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "torvalen_write_page(DIR dir PARTS folder TEMPLATE file [HEADERS file HEADERS_TEMPLATE file] [FACE #RRGGBB] [COMMENT text])")
  endif()
  set(outputs ${P_DIR}/index.html)
  set(headers)
  if(P_HEADERS)
    list(APPEND outputs ${P_HEADERS})
    set(headers -DHEADERS_TEMPLATE=${P_HEADERS_TEMPLATE} -DHEADERS=${P_HEADERS})
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${P_PARTS}
    COMMAND ${TORVALEN_PAGEGEN} ${P_PARTS}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${P_TEMPLATE} -DPARTS=${P_PARTS}
            -DOUTPUT=${P_DIR}/index.html -DTORVALEN_PROGRAM_NAME=${TORVALEN_PROGRAM_NAME}
            -DTORVALEN_WEB_STEM=${TORVALEN_WEB_STEM} -DTORVALEN_VERSION_TEXT=${TORVALEN_VERSION_TEXT}
            -DTORVALEN_WEB_FACE=${P_FACE} -DBASE64=$<TARGET_FILE:${TORVALEN_BASE64}> ${headers}
            -P ${TORVALEN_WEB_HOST_DIR}/page.cmake
    DEPENDS ${TORVALEN_PAGEGEN} ${TORVALEN_BASE64} ${P_TEMPLATE} ${P_HEADERS_TEMPLATE}
            ${TORVALEN_WEB_HOST_DIR}/page.cmake ${TORVALEN_WEB_HOST_DIR}/web_hash.cmake
    COMMENT "${P_COMMENT}"
    VERBATIM)
endfunction()

# torvalen_server_configs(HEADERS file DIR dir VERSION text): dir/nginx.conf, apache.conf and
# caddy.conf, the configurations that send what the site's _headers asks for
# (server_configs.cmake, here): written from it, so that none can say otherwise.
function(torvalen_server_configs)
  cmake_parse_arguments(C "" "HEADERS;DIR;VERSION" "" ${ARGN})
  add_custom_command(
    OUTPUT ${C_DIR}/nginx.conf ${C_DIR}/apache.conf ${C_DIR}/caddy.conf
    COMMAND ${CMAKE_COMMAND} -DHEADERS=${C_HEADERS} -DOUTPUT_DIR=${C_DIR} -DVERSION=${C_VERSION}
            -P ${TORVALEN_WEB_HOST_DIR}/server_configs.cmake
    DEPENDS ${C_HEADERS} ${TORVALEN_WEB_HOST_DIR}/server_configs.cmake
    COMMENT "Writing the servers' configurations from _headers"
    VERBATIM)
endfunction()

# torvalen_service_worker(SITE dir TEMPLATE sw.js.in FILES name... DEPENDS what...): dir/sw.js,
# written from TEMPLATE, which keeps every file of the release named in FILES, with their
# digests (service_worker.cmake, here); made once everything in DEPENDS is.
function(torvalen_service_worker)
  cmake_parse_arguments(S "" "SITE;TEMPLATE" "FILES;DEPENDS" ${ARGN})
  if(NOT S_SITE OR NOT S_TEMPLATE OR NOT S_FILES OR S_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "torvalen_service_worker(SITE dir TEMPLATE file FILES name... [DEPENDS what...])")
  endif()
  add_custom_command(
    OUTPUT ${S_SITE}/sw.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${S_SITE} "-DFILES=${S_FILES}"
            -DVERSION=${TORVALEN_VERSION_TEXT} -DTEMPLATE=${S_TEMPLATE}
            -DOUTPUT=${S_SITE}/sw.js -DBASE64=$<TARGET_FILE:${TORVALEN_BASE64}>
            -DTORVALEN_PROGRAM_NAME=${TORVALEN_PROGRAM_NAME} -DTORVALEN_WEB_STEM=${TORVALEN_WEB_STEM}
            -P ${TORVALEN_WEB_HOST_DIR}/service_worker.cmake
    DEPENDS ${S_DEPENDS} ${TORVALEN_BASE64} ${S_TEMPLATE} ${TORVALEN_WEB_HOST_DIR}/service_worker.cmake
            ${TORVALEN_WEB_HOST_DIR}/web_hash.cmake
    COMMENT "Writing the service worker of the release"
    VERBATIM)
endfunction()

# torvalen_add_page(TARGET DIR [SOURCES src...] [START file.js] [HEADERS file]): the program as
# an ES module in DIR, which starts it when loaded (START: the script appended to do so), with
# index.html beside it, which holds the form's elements from the start (page.cmake, from
# index.html.in here), and HEADERS, the lines a server adds to it (from _headers.in here). The
# target's TORVALEN_LINK_TRACE is the linker's list of what it took, the libraries among them;
# TORVALEN_PAGE_PARTS, the page writer's parts.
function(torvalen_add_page target dir)
  cmake_parse_arguments(P "" "START;HEADERS" "SOURCES" ${ARGN})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/window/main_web.cpp ${P_SOURCES})
  target_link_libraries(${target} PRIVATE torvalen_window torvalen_web)
  set(early ${TORVALEN_WEB_HOST_DIR}/early.js)
  set(start ${TORVALEN_WEB_HOST_DIR}/start.js)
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
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${TORVALEN_WEB_STEM} RUNTIME_OUTPUT_DIRECTORY ${dir}
                        LINK_DEPENDS "${early};${start}" TORVALEN_LINK_TRACE ${trace}
                        CXX_LINKER_LAUNCHER "${CMAKE_CXX_LINKER_LAUNCHER};sh;${PROJECT_SOURCE_DIR}/cmake/link_trace.sh;${trace}"
                        TORVALEN_PAGE_PARTS ${CMAKE_CURRENT_BINARY_DIR}/${target}-page)
  set(headers)
  if(P_HEADERS)
    set(headers HEADERS ${P_HEADERS} HEADERS_TEMPLATE ${TORVALEN_WEB_HOST_DIR}/_headers.in)
  endif()
  torvalen_write_page(DIR ${dir} PARTS ${CMAKE_CURRENT_BINARY_DIR}/${target}-page
                      TEMPLATE ${TORVALEN_WEB_HOST_DIR}/index.html.in ${headers}
                      FACE ${TORVALEN_WEB_FACE} COMMENT "Writing the page of ${target} with its form")
  add_custom_target(${target}_page ALL DEPENDS ${dir}/index.html ${P_HEADERS})
endfunction()

# The page is fetched before it runs: compiled for size. The floating-point flags stay those
# of every build (torvalen_strict_fp). -Os is a compile option only: CMake also hands its
# configuration's flags to the link, where emcc would keep -Os's shrinking (Binaryen's -Os, with
# no inlining) whatever level comes after it.
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
add_compile_options($<$<CONFIG:Release>:-Os>)

# The core raises its run-time error as a C++ exception, which emscripten leaves out unless
# asked; every object and the link must agree. WebAssembly's own exceptions (every browser
# since 2022, node 17 on) take a quarter less code than emscripten's JavaScript ones, and the
# small allocator suits a program that allocates little.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sMALLOC=emmalloc)
# Binaryen's fastest over the whole module at the link: its -Oz or -Os there slows the
# conversions and figures by a quarter to a half, and -O3 costs 0.4 KB gzip, since the code it
# gets is already small. -O3 also prunes the JavaScript as -Oz does, and TextDecoder, which
# every browser has, decodes UTF-8 without a fallback of our own.
add_link_options("$<$<CONFIG:Release>:-O3;-sTEXTDECODER=2>")

if(TORVALEN_TESTS)
  enable_testing()
endif()

add_subdirectory(runtime)
add_subdirectory(calc)
# But every click reads boxes and writes a sentence: the conversions and the figures are
# optimised for speed, at a few kilobytes. emcc's -Os also forbids inlining, which a later -O2
# does not lift by itself.
set(_fast -O2 -sINLINING_LIMIT=0)
set_source_files_properties(${PROJECT_SOURCE_DIR}/runtime/conversions.cpp TARGET_DIRECTORY torvalen_rtcore
                            PROPERTIES COMPILE_OPTIONS "${_fast}")
set_source_files_properties(${PROJECT_SOURCE_DIR}/calc/figures.cpp TARGET_DIRECTORY torvalen_calc
                            PROPERTIES COMPILE_OPTIONS "${_fast}")
set_source_files_properties(${PROJECT_SOURCE_DIR}/runtime/arithmetic.cpp TARGET_DIRECTORY torvalen_rtcore
                            PROPERTIES COMPILE_OPTIONS "${_fast}")
add_subdirectory(window)
add_subdirectory(packaging/web)   # torvalen-VERSION-web.zip, made by cpack
add_subdirectory(bench)           # the figures and conversions timed under node

if(TORVALEN_TESTS)
  add_subdirectory(fuzz)    # the fuzz targets, which replay their seeds under node
  add_subdirectory(tests)   # every test of this build, from the one list there
endif()
