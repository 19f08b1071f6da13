#!/usr/bin/env bash
# Builds the Debian package from a finished build tree, unpacks it into a scratch root and
# checks what a user would get: the files, their places and owners, the control fields,
# and that every package the program needs at run time is among its dependencies.
# Usage: check_deb.sh BUILD_DIR PROGRAM WORK_DIR APP_ID VERSION "ICON_SIZES"
set -uo pipefail
build=$1 program=$2 work=$3 app=$4 version=$5 sizes=$6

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
for p in libqt6core6 libqt6gui6 libqt6widgets6 qt6-translations-l10n fonts-liberation; do
  [ -n "${depended[$p]:-}" ] || fail "Depends lacks $p"
done

# Whatever this machine's program loads comes from some package: that package must be a
# dependency. The Qt libraries it links directly, the X11 platform plugin, the ICO reader for its
# icon, Qt's Spanish texts and the two fonts the window names.
needed=($(readelf -d "$program" | sed -n 's/.*NEEDED.*\[\(libQt6[^]]*\)\]/\1/p')
  qt6/plugins/platforms/libqxcb.so qt6/plugins/imageformats/libqico.so
  qt6/translations/qtbase_es.qm liberation/LiberationSans-Regular.ttf liberation/LiberationSerif-Regular.ttf)
[ "${#needed[@]}" -ge 8 ] || fail "the program links fewer Qt libraries than expected: ${needed[*]}"
for file in "${needed[@]}"; do
  pkg=$(dpkg -S "*/$file" 2>/dev/null | head -n1 | cut -d: -f1)
  if [ -z "$pkg" ]; then fail "no package on this machine holds $file"
  elif [ -z "${depended[$pkg]:-}" ]; then fail "$file comes from $pkg, which is not in Depends"
  else echo "PASS: $file from $pkg"; fi
done

# Lists are read whole before grep looks at them: grep -q would stop reading early, and with
# pipefail the writer's broken pipe would count as a failure.
control_files=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)
grep -qx './md5sums' <<<"$control_files" || fail "no md5sums"

# --- contents: exactly these files, all root's
expected="./usr/bin/torvalen
./usr/share/applications/$app.desktop
./usr/share/doc/torvalen/copyright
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

echo "$failures failed"
[ "$failures" -eq 0 ]
