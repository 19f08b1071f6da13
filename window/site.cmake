# The web edition's site: one folder of static files, build-web/site/, with the page, the one
# script module and its .wasm, and the icons, all from this origin. The test page
# (tests/web) links the same program with a hook of its own.


# The form's face as the page draws it (CSS ButtonFace in Chromium): the colour of the installed
# app's title bar and splash, and the ground of its maskable icon.
set(TORVALEN_WEB_FACE "#EFEFEF")

# torvalen_add_page(TARGET DIR [SOURCES src...] [START file.js] [HEADERS file]): the program as
# an ES module in DIR, which starts it when loaded (START: the script appended to do so), with
# index.html beside it, which holds the form's elements from the start (cmake/page.cmake), and
# HEADERS, the lines a server adds to it.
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
  set_target_properties(${target} PROPERTIES OUTPUT_NAME torvalen RUNTIME_OUTPUT_DIRECTORY ${dir}
                        LINK_DEPENDS "${early};${start}")
  set(parts ${CMAKE_CURRENT_BINARY_DIR}/${target}-page)
  set(outputs ${dir}/index.html)
  set(headers)
  if(P_HEADERS)
    list(APPEND outputs ${P_HEADERS})
    set(headers -DHEADERS_TEMPLATE=${PROJECT_SOURCE_DIR}/window/_headers.in -DHEADERS=${P_HEADERS})
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${parts}
    COMMAND ${TORVALEN_PAGEGEN} ${parts}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PROJECT_SOURCE_DIR}/window/index.html.in -DPARTS=${parts}
            -DOUTPUT=${dir}/index.html -DTORVALEN_PROGRAM_NAME=${TORVALEN_PROGRAM_NAME}
            -DTORVALEN_WEB_FACE=${TORVALEN_WEB_FACE} ${headers} -P ${PROJECT_SOURCE_DIR}/cmake/page.cmake
    DEPENDS ${TORVALEN_PAGEGEN} ${PROJECT_SOURCE_DIR}/window/index.html.in ${PROJECT_SOURCE_DIR}/window/_headers.in
            ${PROJECT_SOURCE_DIR}/cmake/page.cmake ${PROJECT_SOURCE_DIR}/cmake/web_hash.cmake
    COMMENT "Writing the page of ${target} with its form"
    VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS ${outputs})
endfunction()

set(TORVALEN_SITE_DIR ${PROJECT_BINARY_DIR}/site)
torvalen_add_page(torvalen ${TORVALEN_SITE_DIR} HEADERS ${TORVALEN_SITE_DIR}/_headers)

# The icons, drawn by the art tool from the icon's shapes at their own sizes: the program's ICO
# for the tab, its SVG for any size, and for home screens and installed apps PNGs of 192 and
# 512 pixels and a maskable one. Drawn beside the site, whose folder holds only what is served.
set(_drawn ${CMAKE_CURRENT_BINARY_DIR}/site-icons)
torvalen_art_draw(OUTPUT ${_drawn}/torvalen.svg ARGS svg COMMENT "Drawing the site's scalable icon")
foreach(_size 192 512)
  torvalen_art_draw(OUTPUT ${_drawn}/torvalen-${_size}.png ARGS png ${_size}
                    COMMENT "Drawing the site's ${_size} pixel icon")
endforeach()
string(SUBSTRING ${TORVALEN_WEB_FACE} 1 6 _ground)
torvalen_art_draw(OUTPUT ${_drawn}/torvalen-maskable-512.png ARGS maskable 512 ${_ground}
                  COMMENT "Drawing the site's maskable icon")
set(_site_icons)
foreach(_icon ${_drawn}/torvalen.svg ${_drawn}/torvalen-192.png ${_drawn}/torvalen-512.png
              ${_drawn}/torvalen-maskable-512.png ${TORVALEN_ICON_ICO})
  get_filename_component(_name ${_icon} NAME)
  add_custom_command(
    OUTPUT ${TORVALEN_SITE_DIR}/${_name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_icon} ${TORVALEN_SITE_DIR}/${_name}
    DEPENDS ${_icon}
    VERBATIM)
  list(APPEND _site_icons ${TORVALEN_SITE_DIR}/${_name})
endforeach()

# --- Installable and offline ----------------------------------------------------------------
# The manifest that lets a browser install the page as an app; _headers, what the server must
# add; and the service worker that keeps every file of the release, made last, from the files'
# digests.
configure_file(${PROJECT_SOURCE_DIR}/window/torvalen.webmanifest.in ${TORVALEN_SITE_DIR}/torvalen.webmanifest @ONLY)

# Everything the page may ask for; the service worker and _headers are not among them.
set(TORVALEN_SITE_FILES index.html torvalen.js torvalen.wasm torvalen.webmanifest torvalen.ico torvalen.svg
    torvalen-192.png torvalen-512.png torvalen-maskable-512.png)
# The linker makes torvalen.js and .wasm together: the target stands for both.
set(_made_here ${TORVALEN_SITE_FILES})
list(REMOVE_ITEM _made_here torvalen.js torvalen.wasm)
list(TRANSFORM _made_here PREPEND ${TORVALEN_SITE_DIR}/ OUTPUT_VARIABLE _site_paths)
add_custom_command(
  OUTPUT ${TORVALEN_SITE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${TORVALEN_SITE_DIR} "-DFILES=${TORVALEN_SITE_FILES}"
          -DVERSION=${TORVALEN_VERSION_TEXT} -DTEMPLATE=${PROJECT_SOURCE_DIR}/window/sw.js.in
          -DOUTPUT=${TORVALEN_SITE_DIR}/sw.js -P ${PROJECT_SOURCE_DIR}/cmake/service_worker.cmake
  DEPENDS torvalen ${_site_paths} ${PROJECT_SOURCE_DIR}/window/sw.js.in ${PROJECT_SOURCE_DIR}/cmake/service_worker.cmake
          ${PROJECT_SOURCE_DIR}/cmake/web_hash.cmake
  COMMENT "Writing the service worker of the release"
  VERBATIM)
add_custom_target(torvalen_site ALL DEPENDS ${TORVALEN_SITE_DIR}/sw.js)
add_custom_target(torvalen_site_icons ALL DEPENDS ${_site_icons})
add_dependencies(torvalen_site_icons torvalen_art_files)
add_dependencies(torvalen_site torvalen_site_icons)
