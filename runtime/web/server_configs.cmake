# Run by cmake -P at build time, after the page: writes the configurations of nginx, Apache
# httpd and Caddy from the site's _headers, the one list of what the server must send, so that
# none of them can say otherwise. Each is a part that goes inside the operator's own server
# block, whose root is the release's folder (LEAME.txt says how).
#   -DHEADERS=site/_headers -DOUTPUT_DIR=dir -DVERSION=1.00
#
# _headers gives rules of a path pattern and its headers; a file takes the headers of every rule
# its path matches. The patterns are "/*", every file, and "/*.EXT", the files of one extension;
# Content-Type is the file's one type, which each server sets in place of its own guess (never a
# second header beside it).
cmake_minimum_required(VERSION 3.25)

# One list item a line; the policy's semicolons are kept aside meanwhile.
file(READ ${HEADERS} text)
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(extensions "")          # the extensions that rules name, in their order
set(all_names "")           # headers of every file: names, with values in all_value_<i>
set(count 0)
set(current "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(line MATCHES "^/\\*$")
    set(current "*")
  elseif(line MATCHES "^/\\*\\.([A-Za-z0-9]+)$")
    set(current ${CMAKE_MATCH_1})
    if(NOT current IN_LIST extensions)
      list(APPEND extensions ${current})
    endif()
  elseif(line MATCHES "^[^ \t]")
    message(FATAL_ERROR "${HEADERS}: the pattern \"${line}\" is neither /* nor /*.EXT, the two the servers' configurations are written for")
  elseif(line MATCHES "^[ \t]+([A-Za-z0-9-]+):[ \t]*(.*[^ \t])[ \t]*$" AND current)
    set(name ${CMAKE_MATCH_1})
    string(REPLACE "<semicolon>" ";" value "${CMAKE_MATCH_2}")
    if(value MATCHES "[\"\\\\]")
      message(FATAL_ERROR "${HEADERS}: the value of ${name} holds a quote or a backslash, which the configurations do not escape")
    endif()
    string(TOLOWER ${name} lower)
    if(current STREQUAL "*")
      if(lower STREQUAL "content-type")
        message(FATAL_ERROR "${HEADERS}: a Content-Type for every file")
      endif()
      list(APPEND all_names ${name})
      set(all_value_${name} "${value}")
    elseif(lower STREQUAL "content-type")
      set(type_${current} "${value}")
    else()
      list(APPEND ext_names_${current} ${name})
      set(ext_value_${current}_${name} "${value}")
    endif()
  else()
    string(REPLACE "<semicolon>" ";" line "${line}")
    message(FATAL_ERROR "${HEADERS}: cannot read the line \"${line}\"")
  endif()
endforeach()
if(NOT all_names)
  message(FATAL_ERROR "${HEADERS}: no headers for every file")
endif()

set(intro "TORVALEN ${VERSION}: the headers of this release's files, written from its _headers.")

# --- nginx: inside the server block, after its root; add_header in a location hides the
# server's, so each location repeats them. "always": error pages too.
function(nginx_headers out indent ext)
  set(text "")
  foreach(name IN LISTS all_names)
    string(APPEND text "${indent}add_header ${name} \"${all_value_${name}}\" always;\n")
  endforeach()
  if(ext)
    foreach(name IN LISTS ext_names_${ext})
      string(APPEND text "${indent}add_header ${name} \"${ext_value_${ext}_${name}}\" always;\n")
    endforeach()
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
nginx_headers(body "" "")
set(nginx "# ${intro}
# Inside the site's server block, after its root:
#   root /srv/torvalen/${VERSION};
#   include /srv/torvalen/${VERSION}/servidores/nginx.conf;
${body}")
foreach(ext IN LISTS extensions)
  nginx_headers(body "    " ${ext})
  string(APPEND nginx "location ~ \\.${ext}$ {\n")
  if(DEFINED type_${ext})
    # The one type of these files, in place of the server's table of types.
    string(APPEND nginx "    types { }\n    default_type ${type_${ext}};\n")
  endif()
  string(APPEND nginx "${body}}\n")
endforeach()

# --- Apache httpd (mod_headers, mod_mime): inside the site's VirtualHost.
set(apache "# ${intro}
# Inside the site's VirtualHost, after its DocumentRoot:
#   DocumentRoot /srv/torvalen/${VERSION}
#   Include /srv/torvalen/${VERSION}/servidores/apache.conf
# With no mod_headers the site would go out without its policy: the server refuses to start.
<IfModule !headers_module>
    Error \"TORVALEN needs mod_headers: a2enmod headers\"
</IfModule>
<IfModule !mime_module>
    Error \"TORVALEN needs mod_mime: a2enmod mime\"
</IfModule>
")
foreach(name IN LISTS all_names)
  string(APPEND apache "Header always set ${name} \"${all_value_${name}}\"\n")
endforeach()
foreach(ext IN LISTS extensions)
  if(DEFINED type_${ext})
    string(APPEND apache "AddType ${type_${ext}} .${ext}\n")
  endif()
  if(ext_names_${ext})
    string(APPEND apache "<FilesMatch \"\\.${ext}$\">\n")
    foreach(name IN LISTS ext_names_${ext})
      string(APPEND apache "    Header always set ${name} \"${ext_value_${ext}_${name}}\"\n")
    endforeach()
    string(APPEND apache "</FilesMatch>\n")
  endif()
endforeach()

# --- Caddy: imported inside the site's block, beside its root and file_server. A Content-Type
# set here is the one the file server keeps.
set(caddy "# ${intro}
# Inside the site's block:
#   root * /srv/torvalen/${VERSION}
#   file_server
#   import /srv/torvalen/${VERSION}/servidores/caddy.conf
header {
")
foreach(name IN LISTS all_names)
  string(APPEND caddy "    ${name} \"${all_value_${name}}\"\n")
endforeach()
string(APPEND caddy "}\n")
foreach(ext IN LISTS extensions)
  string(APPEND caddy "@torvalen_${ext} path *.${ext}\nheader @torvalen_${ext} {\n")
  if(DEFINED type_${ext})
    string(APPEND caddy "    Content-Type \"${type_${ext}}\"\n")
  endif()
  foreach(name IN LISTS ext_names_${ext})
    string(APPEND caddy "    ${name} \"${ext_value_${ext}_${name}}\"\n")
  endforeach()
  string(APPEND caddy "}\n")
endforeach()

# Left untouched when nothing changed.
file(CONFIGURE OUTPUT ${OUTPUT_DIR}/nginx.conf CONTENT "${nginx}" @ONLY)
file(CONFIGURE OUTPUT ${OUTPUT_DIR}/apache.conf CONTENT "${apache}" @ONLY)
file(CONFIGURE OUTPUT ${OUTPUT_DIR}/caddy.conf CONTENT "${caddy}" @ONLY)
