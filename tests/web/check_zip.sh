#!/usr/bin/env bash
# Makes the web edition's zip with cpack and checks it: the site's files as built, byte for
# byte, with LEAME.txt and LICENCIA.txt beside them, and a LEAME that says how to serve it.
# Usage: check_zip.sh BUILD_DIR WORK_DIR SITE_DIR VERSION
set -uo pipefail
build=$1 work=$2 site=$3 version=$4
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

check "files in the zip: the site's, LEAME.txt and LICENCIA.txt" \
  "$( (cd "$site" && find . -type f -printf '%P\n'; printf 'LEAME.txt\nLICENCIA.txt\n') | sort | tr '\n' ' ')" \
  "$(cd "$work/files" && find . -type f -printf '%P\n' | sort | tr '\n' ' ')"
for f in $(cd "$site" && find . -type f -printf '%P\n'); do
  cmp -s "$site/$f" "$work/files/$f" || fail "$f in the zip is not the built one"
done
leame=$work/files/LEAME.txt
check "LEAME.txt names the program, its version and edition" "TORVALEN $version, edición web" "$(head -n1 "$leame")"
grep -q 'application/wasm' "$leame" || fail "LEAME.txt does not say how .wasm must be served"
grep -q '_headers' "$leame" || fail "LEAME.txt does not name the headers file"
check "LICENCIA.txt is the licence" "" "$(diff "$work/files/LICENCIA.txt" "$(dirname "$0")/../../LICENSE")"

echo "$failures failed"
[ "$failures" -eq 0 ]
