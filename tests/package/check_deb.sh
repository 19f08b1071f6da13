#!/usr/bin/env bash
# Builds the Debian package from a finished build tree, unpacks it into a scratch root and
# checks what a user would get: the files, their places and owners, the control fields,
# and that every package the program needs at run time is among its dependencies.
# Usage: check_deb.sh BUILD_DIR WORK_DIR APP_ID VERSION "ICON_SIZES"
set -uo pipefail
build=$1 work=$2 app=$3 version=$4 sizes=$5

. "$(dirname "$0")/../../scripts/need.sh"
need dpkg-deb dpkg dpkg-shlibdeps dpkg-dev readelf binutils identify imagemagick

failures=0
fail() { failures=$((failures + 1)); echo "FAIL: $*"; }
check() { # name expected actual
  if [ "$2" == "$3" ]; then echo "PASS: $1"; else fail "$1"$'\n'"  expected: $2"$'\n'"  actual:   $3"; fi
}

rm -rf "$work" && mkdir -p "$work"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/cpack/torvalen_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
  ls "$work/cpack"; echo "FAIL: no $deb"; exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# --- control fields
check "Package" torvalen "$(dpkg-deb -f "$deb" Package)"
check "Version" "$version" "$(dpkg-deb -f "$deb" Version)"
check "Architecture" "$arch" "$(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
declare -A depended=()
IFS=',' read -ra items <<<"$depends"
for item in "${items[@]}"; do
  for alt in ${item//|/ }; do  # keep package names, drop version constraints
    [[ $alt =~ ^[a-z0-9][a-z0-9.+-]+$ ]] && depended[$alt]=1
  done
done
for p in libqt6core6 libqt6gui6 libqt6widgets6 libfontconfig1 fonts-liberation; do
  [ -n "${depended[$p]:-}" ] || fail "Depends lacks $p"
done
# Qt's Spanish texts only translate the boxes' context menus: the program runs without them.
check "Recommends" "qt6-translations-l10n" "$(dpkg-deb -f "$deb" Recommends)"
[ -z "${depended[qt6-translations-l10n]:-}" ] || fail "qt6-translations-l10n is a hard dependency"
declare -A recommended=([qt6-translations-l10n]=1)
# Debian's tools show the description's first line alone: it is in English.
check "summary" "calculator of areas and perimeters, in Spanish" "$(dpkg-deb -f "$deb" Description | head -n1)"

# Lists are read whole before grep looks at them: grep -q would stop reading early, and with
# pipefail the writer's broken pipe would count as a failure.
control_files=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)
grep -qx './md5sums' <<<"$control_files" || fail "no md5sums"

# --- contents: exactly these files, all root's
expected="./usr/bin/torvalen
./usr/share/applications/$app.desktop
./usr/share/doc/torvalen/changelog.gz
./usr/share/doc/torvalen/copyright
./usr/share/icons/hicolor/scalable/apps/$app.svg
./usr/share/man/es/man1/torvalen.1.gz
./usr/share/man/man1/torvalen.1.gz
./usr/share/metainfo/$app.metainfo.xml"
for s in $sizes; do expected+=$'\n'"./usr/share/icons/hicolor/${s}x${s}/apps/$app.png"; done
listing=$(dpkg-deb -c "$deb")
check "files in the package" "$(sort <<<"$expected")" "$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sort)"
check "owners" "root/root" "$(awk '{print $2}' <<<"$listing" | sort -u)"

root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin/torvalen
check "program is executable" yes "$([ -x "$bin" ] && echo yes || echo no)"
check "program is an ELF file" "ELF" "$(head -c4 "$bin" | tail -c3)"
sections=$(readelf -S "$bin")
check "program is stripped" no "$(grep -q '\.symtab' <<<"$sections" && echo yes || echo no)"

# Every package that holds something the program loads must be a dependency, whoever wrote
# it into Depends: each library the packaged program links, as this machine's loader finds
# it, then what it needs without linking it: the X11 platform plugin, Qt's Spanish texts and
# the two fonts the window names.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
linked=($(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'))
[ "${#linked[@]}" -ge 4 ] || fail "the program links fewer libraries than expected: ${linked[*]}"
owners_of() { # path end: the packages holding a file whose path ends so
  # dpkg -S answers "pkg:arch, other:arch: /path" and names diversions on lines of their own.
  dpkg -S "*$1" 2>/dev/null | grep -v '^diversion ' | grep -F "$1" | sed 's/: [^ ]*$//' |
    tr ',' '\n' | sed 's/ //g; s/:.*//' | sort -u
}
covered() { # field, what, owners...
  local field=$1 what=$2 pkg; shift 2
  local -n listed=$field
  if [ "$#" -eq 0 ]; then fail "no package on this machine holds $what"; return; fi
  for pkg; do
    if [ -n "${listed[$pkg]:-}" ]; then echo "PASS: $what from $pkg"; return; fi
  done
  fail "$what comes from $*, none of them in $field"
}
for lib in "${linked[@]}"; do
  covered depended "$lib" $(owners_of "/lib/$multiarch/$lib")
done
for file in qt6/plugins/platforms/libqxcb.so liberation/LiberationSans-Regular.ttf liberation/LiberationSerif-Regular.ttf; do
  covered depended "$file" $(owners_of "/$file")
done
covered recommended qt6/translations/qtbase_es.qm $(owners_of /qt6/translations/qtbase_es.qm)

desktop=$root/usr/share/applications/$app.desktop
check "desktop entry runs the program" "torvalen" "$(sed -n 's/^Exec=//p' "$desktop")"
check "desktop entry names the icon" "$app" "$(sed -n 's/^Icon=//p' "$desktop")"
for s in $sizes; do
  png=$root/usr/share/icons/hicolor/${s}x${s}/apps/$app.png
  check "icon ${s}x${s}" "${s}x${s} PNG" "$(identify -format '%wx%h %m' "$png" 2>&1)"
done
metainfo=$root/usr/share/metainfo/$app.metainfo.xml
check "metainfo id" "<id>$app</id>" "$(grep -o '<id>[^<]*</id>' "$metainfo")"
check "metainfo launches the desktop entry" "$app.desktop" "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")"
check "copyright is the licence" "" "$(diff "$root/usr/share/doc/torvalen/copyright" "$(dirname "$0")/../../LICENSE")"
svg=$root/usr/share/icons/hicolor/scalable/apps/$app.svg
check "scalable icon is an SVG document" yes \
  "$(grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" && grep -q '</svg>' "$svg" && echo yes || echo no)"

# One version and one release everywhere: the changelog's latest entry, the manual page and
# the AppStream release name this package's version; the changelog's entry was made by the
# package's maintainer on the AppStream release's date.
changelog=$(gzip -dc "$root/usr/share/doc/torvalen/changelog.gz")
check "changelog names the version" "torvalen ($version)" "$(head -n1 <<<"$changelog" | cut -d' ' -f1-2)"
trailer=$(grep -m1 '^ -- ' <<<"$changelog")
check "changelog entry by the maintainer" "$(dpkg-deb -f "$deb" Maintainer)" "$(sed 's/^ -- \(.*>\)  .*/\1/' <<<"$trailer")"
release=$(grep -o '<release [^>]*>' "$metainfo" | head -n1)
check "AppStream release version" "version=\"$version\"" "$(grep -o 'version="[^"]*"' <<<"$release")"
check "changelog date is the AppStream release date" "$(grep -o 'date="[^"]*"' <<<"$release")" \
  "date=\"$(date -u -d "$(sed 's/^ -- .*>  //' <<<"$trailer")" +%F)\""
for page in man/man1 man/es/man1; do
  man=$(gzip -dc "$root/usr/share/$page/torvalen.1.gz")
  check "$page: manual page header" "TORVALEN 1 TORVALEN $version" \
    "$(sed -n 's/^\.TH \([^ ]*\) \([^ ]*\) "[^"]*" "\([^"]*\)".*/\1 \2 \3/p' <<<"$man")"
done
check "the Spanish page is in Spanish" "NOMBRE" "$(gzip -dc "$root/usr/share/man/es/man1/torvalen.1.gz" | sed -n 's/^\.SH //p' | head -n1)"
check "the English page is in English" "NAME" "$(gzip -dc "$root/usr/share/man/man1/torvalen.1.gz" | sed -n 's/^\.SH //p' | head -n1)"

echo "$failures failed"
[ "$failures" -eq 0 ]
