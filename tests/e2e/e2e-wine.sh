#!/usr/bin/env bash
# The real-window scenarios of e2e.sh, on torvalen.exe under Wine: the same clicks, keys and
# readings back, in the Wine session of the build's prefix (scripts/wine.sh), whose desktop and
# clipboard live on that session's display. Wine draws the window's frame itself.
# Usage: e2e-wine.sh PROGRAM.exe OUTDIR WINE-DIR
set -uo pipefail
program=$1
outdir=${2:-.}
winedir=$3
mkdir -p "$outdir"
here=$(cd "$(dirname "$0")" && pwd)
wine_sh=$here/../../scripts/wine.sh

. "$here/checks.sh"
# The session's display, not one of our own: stop only what we started.
own_session=no
if [ ! -f "$winedir/display" ] || ! kill -0 "$(cat "$winedir/xvfb.pid" 2>/dev/null)" 2>/dev/null; then
  "$wine_sh" --prefix "$winedir" --start || exit 1
  own_session=yes
fi
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  wait 2>/dev/null
  [ "$own_session" = yes ] && "$wine_sh" --prefix "$winedir" --stop
}
trap cleanup EXIT
export DISPLAY WINEPREFIX=$winedir/prefix WINEDEBUG=-all
DISPLAY=$(cat "$winedir/display")

# Wine passes input on a step later than a native program: a longer pause after each action
# keeps a busy machine from running the next one before the last has landed.
PAUSE=${PAUSE:-0.3}
. "$here/window.sh"

start_program() {
  wine "$program" >"$outdir/program.log" 2>&1 &
  app=$!
  wait_for_window || { echo "FAIL: no window (see $outdir/program.log)"; exit 1; }
  find_window
  # Wine's frame is inside the X window, the same width on every side: the client area is the
  # 461 x 345 pixels at the bottom, within it.
  local frame=$(((ww - 461) / 2))
  cx=$((wx + frame))
  cy=$((wy + wh - frame - 345))
  menu_y=$((cy - 9))
  wait_until_painted || { echo "FAIL: the window was never painted"; exit 1; }
  # A pointer that has not moved since the window opened takes no first click.
  xdotool mousemove $((cx + 5)) $((cy + 5)); sleep "$PAUSE"
}

start_program
check "window placed with its client area at 178,164" "178,164" "$cx,$cy"

shot=$outdir/window.png
. "$here/scenarios.sh"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
