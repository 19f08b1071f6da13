#!/usr/bin/env bash
# Prepares releases with scripts/release.sh on a copy of the source tree and checks them: a dry
# run writes nothing; a version that reads no higher, a malformed one and a bad date are refused
# with nothing written; a bug-fix release and then a minor one move project(), the changelog
# and the AppStream data, and nothing else. The copy, configured for Linux and for the web
# before and after, then shows the new version in every file of the build that showed the old
# one, and the old one only in the history of releases.
# Usage: check_release.sh SOURCE_DIR WORK_DIR HOST_TOOLS   (HOST_TOOLS: the Linux build's
#        TorvalenHostTools.cmake, which the web build runs)
set -uo pipefail
source_dir=$1 work=$2 host_tools=$3

. "$source_dir/scripts/need.sh"
need dpkg-parsechangelog dpkg-dev appstreamcli appstream emcc emscripten ninja ninja-build

failures=0
fail() { failures=$((failures + 1)); echo "FAIL: $*"; }
check() { # name expected actual
  if [ "$2" == "$3" ]; then echo "PASS: $1"; else fail "$1"$'\n'"  expected: $2"$'\n'"  actual:   $3"; fi
}

rm -rf "$work" && mkdir -p "$work/src"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git --exclude=node_modules -cf - . | tar -C "$work/src" -xf -
src=$work/src
release() { "$src/scripts/release.sh" "$@" >"$work/release.log" 2>&1; }
sums() { (cd "$src" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
changed() { diff <(echo "$1") <(sums) | sed -n 's/^> [0-9a-f]*  \.\///p' | sort | tr '\n' ' '; }

# The copy as it is, configured for both builds: the files that name its version.
old=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$src/packaging/torvalen.metainfo.xml.in" | head -n1)
old_numbers=$(sed -n 's/^project(TORVALEN VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
echo "the copy's version: $old ($old_numbers)"
configure() {
  cmake -S "$src" -B "$work/build" -G Ninja -DTORVALEN_TESTS=OFF >"$work/configure.log" 2>&1 &&
    cmake -S "$src" -B "$work/build-web" -G Ninja -DTORVALEN_TESTS=OFF -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
          -DTORVALEN_HOST_TOOLS="$host_tools" >>"$work/configure.log" 2>&1
}
# What may follow a version: not another digit, nor a dot and a digit (1.00 is not 1.00.1).
end='(\.?$|\.[^0-9]|[^0-9.])'
# Every text file the configure step wrote that names VERSION (as users read it, or its numbers
# with dots or commas), CMake's own records aside.
naming() { # VERSION NUMBERS
  local text=${1//./\\.} dots=${2//./\\.} commas=${2//./,}
  grep -rIlE --exclude=CMakeCache.txt --exclude-dir=CMakeFiles \
    "(^|[^0-9.])($text|$dots|$commas)$end" "$work/build" "$work/build-web" | sed "s|^$work/||" | sort
}
if ! configure; then cat "$work/configure.log"; echo "FAIL: configuring the copy"; exit 1; fi
before=$(naming "$old" "$old_numbers")
echo "files that name $old: $(echo $before)"
for f in build/packaging/doc/torvalen.1 build/packaging/io.github.torvalen.torvalen.metainfo.xml build/CPackConfig.cmake \
         build-web/packaging/web/texts/LEAME.txt build-web/packaging/web/texts/AVISOS.txt build-web/build.ninja; do
  grep -qxF "$f" <<<"$before" || fail "$f does not name the version $old before the release"
done

# --- the dry run, and what is refused
snapshot=$(sums)
release 1.00.1 --dry-run --date 2099-01-10
check "dry run: succeeds and says so" "Dry run: nothing written." "$(tail -n1 "$work/release.log")"
for f in CMakeLists.txt packaging/changelog.in packaging/torvalen.metainfo.xml.in; do
  grep -q "^+++ b/$f" "$work/release.log" || fail "dry run does not show what it would change in $f"
done
check "dry run: nothing written" "" "$(changed "$snapshot")"
while IFS='|' read -r args why; do
  # shellcheck disable=SC2086
  if release $args; then fail "release.sh $args succeeded ($why)"; fi
  grep -qi "$why" "$work/release.log" || fail "release.sh $args does not say \"$why\": $(cat "$work/release.log")"
  check "release.sh $args: nothing written" "" "$(changed "$snapshot")"
done <<EOF
$old|does not read higher
0.99|does not read higher
1.1|not a version
1.01.0|not a version
1.01 --date 2099-02-30|not a date
1.01 --date 1999-01-01|before the newest release
1.01 --bogus|usage
EOF

# --- a bug-fix release, then a minor one with a long change
long="Corrige el redondeo del perímetro del círculo cuando el diámetro tiene muchas cifras decimales y lo explica en el manual."
release 1.00.1 --date 2099-01-10 --change "Corrige una errata." || { cat "$work/release.log"; fail "release 1.00.1"; }
release 1.01 --date 2099-02-01 --change "$long" --change "Nuevo icono." || { cat "$work/release.log"; fail "release 1.01"; }
check "the files that moved" "CMakeLists.txt packaging/changelog.in packaging/torvalen.metainfo.xml.in " "$(changed "$snapshot")"
check "project() version" "1.1.0.0" "$(sed -n 's/^project(TORVALEN VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")"
check "AppStream releases, newest first" "1.01 2099-02-01 1.00.1 2099-01-10 $old" \
  "$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$src/packaging/torvalen.metainfo.xml.in" | head -n3 | tr '\n' ' ' | cut -d' ' -f1-5)"
long_lines=$(awk 'length > 80' "$src/packaging/changelog.in")
check "changelog lines within 80 columns" "" "$long_lines"

# --- the configured build after the release
if ! configure; then cat "$work/configure.log"; echo "FAIL: configuring the released copy"; exit 1; fi
after=$(naming 1.01 1.1.0.0)
for f in $before; do
  grep -qxF "$f" <<<"$after" || fail "$f names $old, not 1.01"
done
# The old version only where the history of releases keeps it.
left=$(for f in $before; do
  grep -HnE "(^|[^0-9.])(${old//./\\.}|${old_numbers//./\\.}|${old_numbers//./,})$end" "$work/$f" |
    grep -vE "torvalen \(${old//./\\.}\) unstable|<release version=\"${old//./\\.}\" date="
done)
check "the old version is left only in the history" "" "$left"

changelog=$work/build/packaging/doc/changelog
parsed=$(dpkg-parsechangelog -l "$changelog" --all --format rfc822 2>"$work/parse.log" | sed -n 's/^Version: //p' | tr '\n' ' ')
check "changelog versions, newest first" "1.01 1.00.1 $old " "$parsed"
check "dpkg-parsechangelog says nothing else" "" "$(cat "$work/parse.log")"
check "changelog date" "2099-02-01" "$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)"
check "changelog: the long change, wrapped" "$long" \
  "$(dpkg-parsechangelog -l "$changelog" -S Changes | sed -n '/\* Corrige el redondeo/,/\* Nuevo/p' | sed '$d; s/^ *\*\{0,1\} *//' | tr '\n' ' ' | sed 's/ $//')"
metainfo=$work/build/packaging/io.github.torvalen.torvalen.metainfo.xml
validation=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)
check "AppStream data valid, no note at all" "" "$(grep -E '^[EWIP]: ' <<<"$validation")"
for page in "$work/build/packaging/doc/torvalen.1" "$work/build/packaging/doc/es/torvalen.1"; do
  check "${page#$work/}: header" "\"2099-02-01\" \"TORVALEN 1.01\"" "$(sed -n 's/^\.TH [^ ]* [^ ]* \("[^"]*"\) \("[^"]*"\).*/\1 \2/p' "$page")"
done
check "the web zip's name" 'set(CPACK_PACKAGE_FILE_NAME "torvalen-1.01-web")' \
  "$(grep '^set(CPACK_PACKAGE_FILE_NAME ' "$work/build-web/CPackConfig.cmake")"
check "the Debian package's version" 'set(CPACK_PACKAGE_VERSION "1.01")' \
  "$(grep '^set(CPACK_PACKAGE_VERSION ' "$work/build/CPackConfig.cmake")"

echo "$failures failed"
[ "$failures" -eq 0 ]
