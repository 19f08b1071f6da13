#!/usr/bin/env bash
# Runs lintian on the Debian package that the deb_package test built, as Debian would check
# it. No error or warning may be left, nor any informational tag but those kept on purpose,
# each named below with its reason; hardening tags are informational, so this is also what
# keeps the build's hardening flags in place.
# Usage: check_lintian.sh PACKAGE_DIR VERSION
set -uo pipefail
dir=$1 version=$2

. "$(dirname "$0")/../../scripts/need.sh"
need lintian lintian

# Informational tags that stay on purpose, each with its reason beside it. None at present.
kept=()

shopt -s nullglob
debs=("$dir"/torvalen_"$version"_*.deb)
if [ "${#debs[@]}" -ne 1 ]; then
  echo "FAIL: expected one torvalen_${version}_*.deb in $dir, found ${#debs[@]}"; exit 1
fi
deb=${debs[0]}
echo "lintian $(lintian --print-version) on $(basename "$deb")"

# Lintian's exit status only says whether it ran; the tags decide.
report=$(lintian --display-info --pedantic --tag-display-limit 0 "$deb" 2>&1)
status=$?
echo "$report"
if [ "$status" -ne 0 ] && ! grep -q '^[EWIP]: ' <<<"$report"; then
  echo "FAIL: lintian did not run (status $status)"; exit 1
fi

failures=0
while read -r level _ tag _; do
  case $level in
    E: | W:) echo "FAIL: $level $tag"; failures=$((failures + 1)) ;;
    I:)
      if [[ " ${kept[*]} " == *" $tag "* ]]; then echo "kept: $tag"
      else echo "FAIL: informational tag $tag is not one kept on purpose"; failures=$((failures + 1)); fi ;;
    P:) echo "pedantic, reported only: $tag" ;;
  esac
done < <(grep -E '^[EWIP]: ' <<<"$report")

echo "$failures failed"
[ "$failures" -eq 0 ]
