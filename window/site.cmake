# The web edition's site: one folder of static files, build-web/site/, with the page, the one
# script module and its .wasm, and the icons, all from this origin. The test page
# (tests/web) links the same program with a hook of its own.

# torvalen_add_page(TARGET DIR [SOURCES src...] [START file.js]): the program as an ES module
# in DIR, which starts it when loaded (START: the script appended to do so), with index.html
# beside it.
function(torvalen_add_page target dir)
  cmake_parse_arguments(P "" "START" "SOURCES" ${ARGN})
  add_executable(${target} ${PROJECT_SOURCE_DIR}/window/main_web.cpp ${P_SOURCES})
  target_link_libraries(${target} PRIVATE torvalen_window torvalen_web)
  set(start ${PROJECT_SOURCE_DIR}/runtime/web/start.js)
  if(P_START)
    set(start ${P_START})
  endif()
  target_link_options(${target} PRIVATE
    --bind -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=TorvalenPage -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=0 --extern-post-js ${start})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME torvalen RUNTIME_OUTPUT_DIRECTORY ${dir}
                        LINK_DEPENDS ${start})
  configure_file(${PROJECT_SOURCE_DIR}/window/index.html.in ${dir}/index.html @ONLY)
endfunction()

set(TORVALEN_SITE_DIR ${PROJECT_BINARY_DIR}/site)
torvalen_add_page(torvalen ${TORVALEN_SITE_DIR})

# The icons, drawn by the art tool: the program's ICO for the tab, its SVG for any size and a
# PNG for home screens.
# Drawn beside the site, whose folder holds only what is served.
set(_drawn ${CMAKE_CURRENT_BINARY_DIR}/site-icons)
torvalen_art_draw(OUTPUT ${_drawn}/torvalen.svg ARGS svg COMMENT "Drawing the site's scalable icon")
torvalen_art_draw(OUTPUT ${_drawn}/torvalen-192.png ARGS png 192 COMMENT "Drawing the site's 192 pixel icon")
set(_site_icons)
foreach(_icon ${_drawn}/torvalen.svg ${_drawn}/torvalen-192.png ${TORVALEN_ICON_ICO})
  get_filename_component(_name ${_icon} NAME)
  add_custom_command(
    OUTPUT ${TORVALEN_SITE_DIR}/${_name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_icon} ${TORVALEN_SITE_DIR}/${_name}
    DEPENDS ${_icon}
    VERBATIM)
  list(APPEND _site_icons ${TORVALEN_SITE_DIR}/${_name})
endforeach()
add_custom_target(torvalen_site_icons ALL DEPENDS ${_site_icons})
add_dependencies(torvalen_site_icons torvalen_art_files)
