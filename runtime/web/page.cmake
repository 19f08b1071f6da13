# Run by cmake -P at build time: writes the web edition's index.html from its template and the
# parts that the page writer made from the window plan, with the page's Content-Security-Policy,
# whose style hash only the finished style sheet gives; and, when asked, _headers with the same
# policy for the server.
#   -DTEMPLATE=index.html.in -DPARTS=dir -DOUTPUT=index.html -DBASE64=torvalen_base64
#   -DTORVALEN_PROGRAM_NAME=... -DTORVALEN_WEB_STEM=name -DTORVALEN_VERSION_TEXT=1.00
#   -DTORVALEN_WEB_FACE=#RRGGBB
#   [-DHEADERS_TEMPLATE=_headers.in -DHEADERS=_headers]
cmake_minimum_required(VERSION 3.25) # policies of today: "@VAR@" below is text, not a variable
include(${CMAKE_CURRENT_LIST_DIR}/web_hash.cmake)
file(READ ${PARTS}/title.txt TORVALEN_PAGE_TITLE)
file(READ ${PARTS}/style.css TORVALEN_PAGE_STYLE)
file(READ ${PARTS}/body.html TORVALEN_PAGE_BODY)

file(READ ${TEMPLATE} page)
string(FIND "${page}" "<style>" from)
string(FIND "${page}" "</style>" to)
math(EXPR from "${from} + 7")
math(EXPR length "${to} - ${from}")
string(SUBSTRING "${page}" ${from} ${length} style)
string(REPLACE "@TORVALEN_PAGE_STYLE@" "${TORVALEN_PAGE_STYLE}" style "${style}")
string(SHA256 style_hash "${style}")
torvalen_sha256_base64(style_hash ${style_hash})

# The site's own script module, WebAssembly compiled from it, its images (the picture is written
# into the page), its manifest, and no style but the page's one style sheet, named by its hash;
# nothing from anywhere else, no plugins, no forms, no base address.
set(TORVALEN_WEB_CSP "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'sha256-${style_hash}'; \
img-src 'self' data:; connect-src 'self'; manifest-src 'self'; worker-src 'self'; base-uri 'none'; form-action 'none'")

# Left untouched when nothing changed.
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
if(HEADERS)
  configure_file(${HEADERS_TEMPLATE} ${HEADERS} @ONLY)
endif()
