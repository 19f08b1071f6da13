#!/usr/bin/env bash
# Drives the real program on a virtual display as a person would: clicks and types with
# xdotool, reads the result box back through the clipboard, and checks a screenshot.
# Usage: e2e.sh PROGRAM OUTDIR
set -uo pipefail
program=$1
outdir=${2:-.}
mkdir -p "$outdir"

. "$(dirname "$0")/checks.sh"
start_virtual_display || exit 1

. "$(dirname "$0")/window.sh"

start_program() {
  "$program" >"$outdir/program.log" 2>&1 &
  app=$!
  wait_for_window || { echo "FAIL: no window (see $outdir/program.log)"; exit 1; }
  find_window
  wait_until_painted || { echo "FAIL: the window was never painted"; exit 1; }
}

start_program
check "window placed with its client area at 178,164" "178,164" "$cx,$cy"
# What the window asks of a window manager: one size only, and no maximise button or action.
hints=$(xprop -name "TORVALEN BASICOS" WM_NORMAL_HINTS _MOTIF_WM_HINTS)
min=$(awk '/minimum size/ {print $5, $7}' <<<"$hints")
max=$(awk '/maximum size/ {print $5, $7}' <<<"$hints")
check "fixed size: minimum is maximum" "$min" "$max"
check "fixed size: the client area under the menu bar" "461" "${min%% *}"
motif=$(sed -n 's/.*_MOTIF_WM_HINTS) = //p' <<<"$hints")
functions=$(cut -d, -f2 <<<"$motif"); decorations=$(cut -d, -f3 <<<"$motif")
check "no maximise action" "0" "$((functions & 0x10))"
check "no maximise button" "0" "$((decorations & 0x40))"
check "minimise stays" "8" "$((functions & 0x8))"

shot=$outdir/window.png

. "$(dirname "$0")/scenarios.sh"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
