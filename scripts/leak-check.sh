#!/usr/bin/env bash
# A short real session of TORVALEN under valgrind's memcheck on a virtual display: a circle,
# a square typed with the copy into ANCHO, a triangle, an overflow and its error box, the
# manual, then E&xit. Fails if any definitely lost block was allocated from TORVALEN's own
# code (the run time, the window, the figures); leaks inside Qt and the libraries below it
# are listed but do not count.
# Usage: leak-check.sh PROGRAM OUTDIR
set -uo pipefail
program=$(realpath "$1")
outdir=${2:-.}
mkdir -p "$outdir"
log=$outdir/memcheck.log

. "$(dirname "$0")/virtual-display.sh"
. "$(dirname "$0")/../tests/e2e/window.sh"
start_virtual_display || exit 1
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null; kill "$XVFB_PID" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT
export XDG_RUNTIME_DIR=$(mktemp -d)

# Children forked to look for a session bus exec or die at once: not part of the session.
valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
  --child-silent-after-fork=yes --num-callers=40 --log-file="$log" "$program" >"$outdir/program.log" 2>&1 &
app=$!
# Under valgrind the window takes seconds to come up, and every action a while.
wait_for_window 600 || { echo "no window under valgrind" >&2; exit 1; }
sleep 2
find_window
PAUSE=1
pause() { sleep "${1:-1}"; }

type_into DIAMETRO 10; click CIRCULO
type_into LARGO 5; type_into ANCHO 3; xdotool key alt+d; pause
type_into BASE 4; type_into ALTURA 7; click TRIANGULO
type_into DIAMETRO 2E+154; click CIRCULO
for _ in $(seq 100); do xwininfo -name TORVALEN >/dev/null 2>&1 && break; sleep 0.1; done
pause 2; xdotool key Return; pause 2
xdotool key alt+y; pause; xdotool key m; pause
# E&xit: open Archivos with the mouse, pick the item by its letter.
xdotool mousemove $((cx + 25)) "$menu_y" click 1; pause 2
xdotool key x
for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "TORVALEN did not end after E&xit" >&2
  exit 1
fi
wait "$app"; status=$?
app=

grep -E "definitely lost:|indirectly lost:|ERROR SUMMARY" "$log" | sed 's/^==[0-9]*== *//'
# A lost block is ours when the code that asked for it is: the first frame past the allocator,
# the C library and the C++ library lies in the program itself, not in Qt or below.
ours=$(sed 's/^==[0-9]*== \{0,1\}//' "$log" | awk -v prog="$program" '
  /are definitely lost in loss record/ { inrec = 1; decided = 0; next }
  inrec && /^ *(at|by) 0x/ {
    if (decided) next
    if ($0 ~ /vgpreload|libstdc\+\+|libc\.so|libgcc_s/) next
    decided = 1
    if (index($0, "(in " prog ")") || $0 !~ /\(in \//) { n++; print "ours: " $0 > "/dev/stderr" }
    next
  }
  /^$/ { inrec = 0 }
  END { print n + 0 }')
echo "program exit status $status; definitely lost blocks from TORVALEN's code: $ours (full report: $log)"
[ "$status" -eq 0 ] && [ "$ours" -eq 0 ]
