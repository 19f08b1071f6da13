#!/usr/bin/env bash
# The real program on a live accessibility bus, used through the bus while a listener hears what
# it announces (a11y-announce.py): each press of a figure, the same one again included and one
# with the mouse, shows one notification holding the whole sentence and no caret move of the
# result box away from the focus. No screen reader is needed.
# Usage: a11y-announce.sh PROGRAM
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# The system's python, which has the AT-SPI bindings.
"$here/a11y-session.sh" bash -c '
  "$1" & app=$!
  /usr/bin/python3 "$2" "TORVALEN BASICOS"; status=$?
  kill "$app"; wait "$app" 2>/dev/null
  exit "$status"' _ "$1" "$here/a11y-announce.py"
status=$?
[ "$status" -eq 0 ] && echo "PASS: every press heard once, whole" || echo "FAIL: $status failed"
exit "$status"
