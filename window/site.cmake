# The web edition's site: one folder of static files, build-web/site/, with the page, the one
# script module and its .wasm, and the icons, all from this origin (torvalen_add_page, in
# runtime/web/Web.cmake, makes the page and the program; the test page in tests/web is another).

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
torvalen_service_worker(SITE ${TORVALEN_SITE_DIR} TEMPLATE ${TORVALEN_WEB_HOST_DIR}/sw.js.in
                        FILES ${TORVALEN_SITE_FILES} DEPENDS torvalen ${_site_paths})
add_custom_target(torvalen_site ALL DEPENDS ${TORVALEN_SITE_DIR}/sw.js)
add_custom_target(torvalen_site_icons ALL DEPENDS ${_site_icons})
add_dependencies(torvalen_site_icons torvalen_art_files)
add_dependencies(torvalen_site torvalen_site_icons)

# What _headers asks for, as nginx, Apache httpd and Caddy are told it: for the zip, beside the
# site (packaging/web), and for the tests that serve it with each.
set(_servers ${PROJECT_BINARY_DIR}/servers)
torvalen_server_configs(HEADERS ${TORVALEN_SITE_DIR}/_headers DIR ${_servers} VERSION ${TORVALEN_VERSION_TEXT})
add_custom_target(torvalen_server_configs ALL DEPENDS ${_servers}/nginx.conf ${_servers}/apache.conf ${_servers}/caddy.conf)
add_dependencies(torvalen_server_configs torvalen_page)
set_target_properties(torvalen_server_configs PROPERTIES TORVALEN_SERVERS_DIR ${_servers})
