#!/usr/bin/env bash
# Makes both Windows packages with cpack from a finished Windows build and checks what a user
# gets: the zip's files, the installer's rights, then under Wine, in a prefix of this test's
# own, the installer's whole round (installed.exe) and that it leaves nothing of TORVALEN in
# the registry or on the disk.
# Usage: check_packages.sh BUILD_DIR WORK_DIR VERSION PUBLISHER WINE_SH INSTALLED_EXE OBJDUMP LICENSE
set -uo pipefail
build=$1 work=$2 version=$3 publisher=$4 wine_sh=$5 checker=$6 objdump=$7 license=$8

. "$(dirname "$0")/../../scripts/need.sh"
need wrestool icoutils makensis nsis wine wine

failures=0
fail() { failures=$((failures + 1)); echo "FAIL: $*"; }
check() { # name expected actual
  if [ "$2" == "$3" ]; then echo "PASS: $1"; else fail "$1"$'\n'"  expected: $2"$'\n'"  actual:   $3"; fi
}
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; } # Wine maps Z: to /

rm -rf "$work" && mkdir -p "$work"
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1
fi
zip=$work/cpack/torvalen-$version-win64.zip
setup=$work/cpack/torvalen-$version-win64-setup.exe
check "cpack makes exactly the zip and the installer" \
  "$(basename "$setup") $(basename "$zip")" "$(cd "$work/cpack" && ls -1 *.zip *.exe 2>/dev/null | sort | tr '\n' ' ' | sed 's/ $//')"
[ -f "$zip" ] && [ -f "$setup" ] || { echo "FAIL: no packages"; exit 1; }
echo "zip: $(stat -c %s "$zip") bytes, installer: $(stat -c %s "$setup") bytes"

# --- the zip: three files at its root
files=$work/zip
mkdir -p "$files"
(cd "$files" && cmake -E tar xf "$zip")
check "files in the zip" "LEAME.txt LICENCIA.txt torvalen.exe" "$(cd "$files" && find . -type f -printf '%P\n' | sort | tr '\n' ' ' | sed 's/ $//')"
exe=$files/torvalen.exe
headers=$("$objdump" -p "$exe" 2>&1)
check "torvalen.exe is a 64-bit Windows program" "pei-x86-64" "$(sed -n 's/.*file format //p' <<<"$headers" | head -n1)"
sections=$("$objdump" -h "$exe")
check "torvalen.exe is stripped" "no" "$(grep -qE '\.debug_|\.stab' <<<"$sections" && echo yes || echo no)"
echo "torvalen.exe: $(stat -c %s "$exe") bytes"
check "the zip's torvalen.exe is the one the build made and the tests ran" \
  "$(md5sum <"$build/window/torvalen.exe")" "$(md5sum <"$exe")"

leame=$files/LEAME.txt
check "LEAME.txt starts with a UTF-8 byte-order mark" "efbbbf" "$(head -c3 "$leame" | od -An -tx1 | tr -d ' \n')"
check "LEAME.txt has CR LF line ends only" "0" "$(grep -vc $'\r$' "$leame")"
check "LEAME.txt names the program and its version" "TORVALEN $version" "$(head -n1 "$leame" | tail -c +4 | tr -d '\r')"
grep -q 'perímetros' "$leame" || fail "LEAME.txt is not the Spanish text in UTF-8"
check "LICENCIA.txt is the licence with CR LF line ends" "$(sed 's/$/\r/' "$license" | md5sum)" "$(md5sum <"$files/LICENCIA.txt")"

# --- the installer asks for no administrator rights
manifest=$(wrestool -x --raw -t 24 "$setup" 2>/dev/null | tr -d '\0')
check "the installer runs as the user who starts it" 'level="asInvoker"' "$(grep -o 'level="[A-Za-z]*"' <<<"$manifest")"

# --- under Wine, in a prefix of its own: no other test's windows, nothing left from them
wine=("$wine_sh" --prefix "$work/wine")
# Nor desktop entries and icons for Linux desktops made from the shortcut (winemenubuilder),
# which would land in this machine's home folder.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
"${wine[@]}" --start || { echo "FAIL: no Wine session"; exit 1; }
trap '"${wine[@]}" --stop' EXIT
export WINEPREFIX=$work/wine/prefix WINEDEBUG=-all
snapshot() { # name: the user's and the machine's registry, and every file of the prefix's drive
  DISPLAY=$(cat "$work/wine/display") wine reg export HKCU "$work/$1.hkcu.reg" /y >/dev/null 2>&1
  DISPLAY=$(cat "$work/wine/display") wine reg export HKLM "$work/$1.hklm.reg" /y >/dev/null 2>&1
  iconv -f UTF-16 -t UTF-8 "$work/$1.hkcu.reg" "$work/$1.hklm.reg" | tr -d '\r' | sort -u >"$work/$1.registry"
  (cd "$WINEPREFIX/drive_c" && find . -printf '%P\n' | sort) >"$work/$1.files"
}
snapshot before
"${wine[@]}" "$checker" "$(winpath "$setup")" "$(winpath "$files")" "$publisher" "$version" || fail "the installer's round under Wine"
snapshot after
# Lines that are new after the round and name the program, its folder or its uninstaller.
mention='torvalen|desinstalar'
check "no registry value of TORVALEN left" "" "$(comm -13 "$work/before.registry" "$work/after.registry" | grep -iE "$mention")"
# The uninstaller runs from a copy of itself in the temporary folder, which a user without
# administrator rights cannot have deleted at the next start; Windows clears that folder.
left=$(comm -13 "$work/before.files" "$work/after.files")
echo "new in the temporary folders: $(grep -icE '/Temp/' <<<"$left")"
check "no file of TORVALEN left" "" "$(grep -vE '/Temp(/|$)' <<<"$left" | grep -iE "$mention")"

echo "$failures failed"
[ "$failures" -eq 0 ]
