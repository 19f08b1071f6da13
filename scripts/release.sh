#!/usr/bin/env bash
# Prepares a release: sets the version in project(), and writes the release into the Debian
# changelog (packaging/changelog.in) and the AppStream data (packaging/torvalen.metainfo.xml.in)
# with its date, so that every package, page and record of the build names it. The build
# refuses a version that those two do not name as their newest release.
#
# Usage: release.sh VERSION [--date YYYY-MM-DD] [--change TEXT]... [--dry-run]
#   VERSION   as users read it: MAJOR.MM (1.01) or MAJOR.MM.PATCH (1.00.1); it must read
#             higher than the newest release, as dpkg compares versions
#   --date    the release's date (today, UTC, when not given)
#   --change  a line of the changelog entry, in Spanish (one per --change)
#   --dry-run prints what it would change, as a diff, and writes nothing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() { sed -n 's/^# \{0,1\}//; 7,12p' "$0" >&2; exit 2; }

version= date= dry=0 changes=()
while [ $# -gt 0 ]; do
  case $1 in
    --date) [ $# -ge 2 ] || usage; date=$2; shift 2 ;;
    --change) [ $# -ge 2 ] || usage; changes+=("$2"); shift 2 ;;
    --dry-run) dry=1; shift ;;
    -*) usage ;;
    *) [ -z "$version" ] || usage; version=$1; shift ;;
  esac
done
[ -n "$version" ] || usage
fail() { echo "release.sh: $*" >&2; exit 1; }

# The four numbers of project() from the text (cmake/Version.cmake makes the text from them).
[[ $version =~ ^([0-9]+)\.([0-9]{2})(\.([1-9][0-9]*))?$ ]] ||
  fail "$version is not a version as users read it: MAJOR.MM or MAJOR.MM.PATCH (1.01, 1.00.1)"
numbers=$((10#${BASH_REMATCH[1]})).$((10#${BASH_REMATCH[2]})).${BASH_REMATCH[4]:-0}.0

cmakelists=$root/CMakeLists.txt
changelog=$root/packaging/changelog.in
metainfo=$root/packaging/torvalen.metainfo.xml.in
grep -qE '^project\(TORVALEN VERSION [0-9.]+ ' "$cmakelists" || fail "no project(TORVALEN VERSION ...) line in $cmakelists"
newest=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo" | head -n1)
[ -n "$newest" ] || fail "$metainfo names no release"
read -r last last_date <<<"$newest"
dpkg --compare-versions "$version" gt "$last" || fail "$version does not read higher than the newest release, $last"

today=$(date -u +%F)
date=${date:-$today}
[[ $date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] && [ "$(date -u -d "$date" +%F 2>/dev/null)" = "$date" ] ||
  fail "$date is not a date YYYY-MM-DD"
[[ ! $date < $last_date ]] || fail "$date is before the newest release's date, $last_date"
# The changelog's time of day: now for a release made today, noon for another day.
if [ "$date" = "$today" ]; then time=$(date -u +%T); else time=12:00:00; fi
stamp=$(LC_ALL=C date -u -R -d "$date $time")
[ ${#changes[@]} -gt 0 ] || changes=("Versión $version.")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/packaging"

sed -E "s/^(project\(TORVALEN VERSION )[0-9.]+ /\1$numbers /" "$cmakelists" >"$work/CMakeLists.txt"

{
  echo "torvalen ($version) unstable; urgency=medium"
  echo
  for change in "${changes[@]}"; do
    # Debian's lines stay within 80 columns; a long change wraps under its own text.
    fold -s -w 72 <<<"$change" | sed 's/ *$//; 1s/^/  * /; 2,$s/^/    /'
  done
  echo
  echo " -- @TORVALEN_DEB_MAINTAINER@  $stamp"
  echo
  cat "$changelog"
} >"$work/packaging/changelog.in"

awk -v line="    <release version=\"$version\" date=\"$date\"/>" \
  '{ print } /<releases>/ && !done { print line; done = 1 }' "$metainfo" >"$work/packaging/torvalen.metainfo.xml.in"

files=(CMakeLists.txt packaging/changelog.in packaging/torvalen.metainfo.xml.in)
echo "Release $version ($numbers), dated $date, after $last:"
for f in "${files[@]}"; do
  diff -u --label "a/$f" --label "b/$f" "$root/$f" "$work/$f" || true
done
if [ "$dry" -eq 1 ]; then
  echo "Dry run: nothing written."
  exit 0
fi
for f in "${files[@]}"; do
  cat "$work/$f" >"$root/$f"
done
echo "Written. Build and test it (scripts/test.sh), then commit the three files."
