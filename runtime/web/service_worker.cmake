# Run by cmake -P at build time, once every file of the site is made: writes the service
# worker that keeps them, with each file's digest and a cache named after the version and
# the files' contents.
#   -DSITE=dir -DFILES="a;b;..." -DVERSION=1.00 -DTEMPLATE=sw.js.in -DOUTPUT=sw.js -DBASE64=torvalen_base64
#   -DTORVALEN_PROGRAM_NAME=... -DTORVALEN_WEB_STEM=name
include(${CMAKE_CURRENT_LIST_DIR}/web_hash.cmake)
set(TORVALEN_SW_FILES "")
set(all "")
foreach(name IN LISTS FILES)
  file(SHA256 ${SITE}/${name} hex)
  torvalen_sha256_base64(digest ${hex})
  string(APPEND TORVALEN_SW_FILES "\n  [\"${name}\", \"sha256-${digest}\"],")
  string(APPEND all "${name} ${hex}\n")
endforeach()
string(SHA256 release "${all}")
string(SUBSTRING ${release} 0 16 release)
set(TORVALEN_SW_CACHE "${TORVALEN_WEB_STEM}-${VERSION}-${release}")
set(TORVALEN_VERSION_TEXT ${VERSION})
# Left untouched when nothing changed.
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
