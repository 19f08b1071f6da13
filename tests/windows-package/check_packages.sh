#!/usr/bin/env bash
# Makes both Windows packages with cpack from a finished Windows build and checks what a user
# gets: the zip's files, the notices of the libraries in the exe against the packages they come
# from, the icons of the exe and the installer, the installer's rights, then under Wine, in a
# prefix of this test's own, the installer's whole round (installed.exe) and that it leaves
# nothing of TORVALEN in the registry or on the disk.
# Usage: check_packages.sh BUILD_DIR WORK_DIR VERSION PUBLISHER WINE_SH INSTALLED_EXE OBJDUMP LICENSE CXX
set -uo pipefail
build=$1 work=$2 version=$3 publisher=$4 wine_sh=$5 checker=$6 objdump=$7 license=$8 cxx=$9

. "$(dirname "$0")/../../scripts/need.sh"
need wrestool icoutils makensis nsis wine wine dpkg dpkg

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

# --- the zip: four files at its root
files=$work/zip
mkdir -p "$files"
(cd "$files" && cmake -E tar xf "$zip")
check "files in the zip" "AVISOS.txt LEAME.txt LICENCIA.txt torvalen.exe" "$(cd "$files" && find . -type f -printf '%P\n' | sort | tr '\n' ' ' | sed 's/ $//')"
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

# --- the notices: for each library the compiler linked in, the texts its package's copyright
# file gives (read here by paragraph, as Debian's format has them), word for word.
avisos=$files/AVISOS.txt
check "AVISOS.txt starts with a UTF-8 byte-order mark" "efbbbf" "$(head -c3 "$avisos" | od -An -tx1 | tr -d ' \n')"
check "AVISOS.txt has CR LF line ends only" "0" "$(grep -vc $'\r$' "$avisos")"
check "AVISOS.txt opens with the program, its version and a Spanish heading" "TORVALEN $version|Avisos de terceros" \
  "$(tail -c +4 "$avisos" | head -n2 | tr -d '\r' | paste -sd '|')"
words() { tr -s ' \t\r\n' ' ' | sed 's/^ //; s/ $//'; }
copyright_of() { # library: the copyright file of the package that holds the compiler's copy of it
  local lib package
  lib=$(realpath "$("$cxx" -print-file-name="$1")")
  package=$(dpkg -S "$lib" 2>/dev/null | head -n1 | cut -d: -f1)
  echo "/usr/share/doc/$package/copyright"
}
paragraph() { # file, awk condition on a paragraph: its licence text, continuation lines unindented
  awk -v RS= "$2" "$1" | sed -n '/^License:/,$p' | tail -n +2 | sed 's/^ //; s/^\.$//'
}
notices=$(words <"$avisos")
has_text() { # name, text
  local text; text=$(words <<<"$2")
  if [ -z "$text" ]; then fail "no text found for $1"
  elif [[ "$notices" == *"$text"* ]]; then echo "PASS: AVISOS.txt holds $1"
  else fail "AVISOS.txt lacks $1"; fi
}
for lib in libwinpthread.a libmingwex.a libstdc++.a libgcc.a; do
  [ -f "$(copyright_of $lib)" ] || fail "no copyright file for $lib: $(copyright_of $lib)"
done
pthreads=$(copyright_of libwinpthread.a) crt=$(copyright_of libmingwex.a)
has_text "winpthreads' licence (expat)" "$(paragraph "$pthreads" '$1 == "License:" && $2 == "expat"')"
has_text "the licence of winpthreads' pthread.h" "$(paragraph "$pthreads" '/Files: mingw-w64-libraries\/winpthreads\/include\/pthread.h/')"
has_text "the mingw-w64 run time's licence" "$(paragraph "$crt" '/^Files: \*\n/')"
for lib in libstdc++.a libgcc.a; do
  has_text "the GCC Runtime Library Exception of $lib" \
    "$(sed -n '/^GCC RUNTIME LIBRARY EXCEPTION/,/requirements of the license of GCC\./p' "$(copyright_of $lib)")"
done

# --- the icons of the exe and of the installer: every size Windows shows, 256 px as a PNG
icon_sizes() { # exe: "size:format" for each image of its first icon group, as Windows reads it
  local ico=$work/icon.ico
  wrestool -x -t 14 "$1" 2>/dev/null | head -c 1000000 >"$ico"
  local count i entry width length offset
  count=$(od -An -tu2 -j4 -N2 "$ico" | tr -d ' ')
  for ((i = 0; i < count; i++)); do
    entry=$((6 + 16 * i))
    width=$(od -An -tu1 -j$entry -N1 "$ico" | tr -d ' ')
    offset=$(od -An -tu4 -j$((entry + 12)) -N4 "$ico" | tr -d ' ')
    [ "$width" = 0 ] && width=256
    if [ "$(od -An -tx1 -j"$offset" -N4 "$ico" | tr -d ' ')" = 89504e47 ]; then echo "$width:png"; else echo "$width:dib"; fi
  done | sort -n -u | paste -sd ' '
}
want_icons="16:dib 24:dib 32:dib 48:dib 64:dib 128:dib 256:png"
check "torvalen.exe's icon sizes" "$want_icons" "$(icon_sizes "$exe")"
check "the installer's icon sizes" "$want_icons" "$(icon_sizes "$setup")"
check "desinstalar.exe's icon sizes" "$want_icons" "$(icon_sizes "$build/packaging/windows/desinstalar.exe")"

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
# Nor in the temporary folder, where the uninstaller ran from a copy.
left=$(comm -13 "$work/before.files" "$work/after.files")
echo "new in the temporary folders: $(grep -icE '/Temp/' <<<"$left")"
check "no file of TORVALEN left" "" "$(grep -iE "$mention" <<<"$left")"

echo "$failures failed"
[ "$failures" -eq 0 ]
