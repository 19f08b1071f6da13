#!/usr/bin/env bash
# Makes the web edition's zip with cpack and checks it: the site's files as built, byte for
# byte, the servers' configurations in servidores/, LEAME.txt, LICENCIA.txt and AVISOS.txt
# beside them; the version where people and tools look for it; a LEAME that says how to serve
# it; and a notice for every library that the linker took into the program.
# Usage: check_zip.sh BUILD_DIR WORK_DIR SITE_DIR VERSION SERVERS_DIR LINK_TRACE
set -uo pipefail
build=$1 work=$2 site=$3 version=$4 servers=$5 trace=$6
failures=0
fail() { failures=$((failures + 1)); echo "FAIL: $*"; }
check() { # name expected actual
  if [ "$2" == "$3" ]; then echo "PASS: $1"; else fail "$1"$'\n'"  expected: $2"$'\n'"  actual:   $3"; fi
}

rm -rf "$work" && mkdir -p "$work"
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1
fi
zip=$work/cpack/torvalen-$version-web.zip
[ -f "$zip" ] || { ls "$work/cpack"; echo "FAIL: no $(basename "$zip")"; exit 1; }
echo "zip: $(stat -c %s "$zip") bytes"
mkdir -p "$work/files" && (cd "$work/files" && cmake -E tar xf "$zip")

check "files in the zip: the site's, the servers', LEAME.txt, LICENCIA.txt and AVISOS.txt" \
  "$( (cd "$site" && find . -type f -printf '%P\n'; cd "$servers" && find . -type f -printf 'servidores/%P\n'
      printf 'LEAME.txt\nLICENCIA.txt\nAVISOS.txt\n') | sort | tr '\n' ' ')" \
  "$(cd "$work/files" && find . -type f -printf '%P\n' | sort | tr '\n' ' ')"
for f in $(cd "$site" && find . -type f -printf '%P\n'); do
  cmp -s "$site/$f" "$work/files/$f" || fail "$f in the zip is not the built one"
done
for f in nginx.conf apache.conf caddy.conf; do
  cmp -s "$servers/$f" "$work/files/servidores/$f" || fail "servidores/$f in the zip is not the built one"
done

# The version: in the page's metadata (schema.org's softwareVersion, in JSON-LD), in the name of
# the service worker's cache, and at the head of each text.
page=$work/files/index.html
check "the page's metadata: the program and its version" "\"name\": \"TORVALEN\", \"softwareVersion\": \"$version\"" \
  "$(sed -n 's/.*<script type="application\/ld+json">.*\("name": "[^"]*", "softwareVersion": "[^"]*"\).*<\/script>.*/\1/p' "$page")"
check "the service worker's cache names the version" "const CACHE = \"torvalen-$version-" \
  "$(grep -o '^const CACHE = "torvalen-[^-]*-' "$work/files/sw.js")"
leame=$work/files/LEAME.txt
check "LEAME.txt names the program, its version and edition" "TORVALEN $version, edición web" "$(head -n1 "$leame")"
check "AVISOS.txt names the program, its version and edition" "TORVALEN $version, edición web: avisos de terceros" \
  "$(head -n1 "$work/files/AVISOS.txt")"
grep -q 'application/wasm' "$leame" || fail "LEAME.txt does not say how .wasm must be served"
grep -q '_headers' "$leame" || fail "LEAME.txt does not name the headers file"
grep -q 'AVISOS.txt' "$leame" || fail "LEAME.txt does not name the notices"
# The lines LEAME.txt gives each server name this release's folder and the file the zip has.
for line in "include /srv/torvalen/$version/servidores/nginx.conf;" "Include /srv/torvalen/$version/servidores/apache.conf" \
            "import /srv/torvalen/$version/servidores/caddy.conf"; do
  grep -qF "$line" "$leame" || fail "LEAME.txt lacks the line: $line"
done

# Notices: every library of emscripten's that the linker took into the program is named on a
# "Bibliotecas:" line (libc++-except.a is libc++), with the licence texts.
notices=$work/files/AVISOS.txt
named=" $(sed -n 's/^ *Bibliotecas: //p' "$notices" | tr -d ',' | tr '\n' ' ') "
if [ ! -s "$trace" ]; then
  fail "no list of what the linker took: $trace"
else
  libraries=$(grep -oE '/[^/ ]+\.a\(' "$trace" | grep -v '/libtorvalen_' | sed 's|^/||; s|\.a($||; s|-.*||' | sort -u)
  check "libraries taken from emscripten" yes "$([ "$(wc -w <<<"$libraries")" -ge 5 ] && echo yes || echo "no: $libraries")"
  for lib in $libraries; do
    [[ $named == *" $lib "* ]] && echo "PASS: notice for $lib" || fail "AVISOS.txt has no notice for $lib, which torvalen.wasm holds"
  done
fi
for text in "Permission is hereby granted, free of charge" "The Emscripten Authors" "Rich Felker" \
            "Apache License" "TERMS AND CONDITIONS FOR USE, REPRODUCTION, AND DISTRIBUTION" \
            "As an exception, if, as a result of your compiling your source code"; do
  tr '\n' ' ' <"$notices" | tr -s ' ' | grep -qF "$text" || fail "AVISOS.txt lacks \"$text\""
done
check "LICENCIA.txt is the licence" "" "$(diff "$work/files/LICENCIA.txt" "$(dirname "$0")/../../LICENSE")"

echo "$failures failed"
[ "$failures" -eq 0 ]
