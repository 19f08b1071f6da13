# Sourced by the real-window tests: PASS/FAIL lines with a count, a virtual display of their
# own, and the program and display ended on exit. Call `finish` last.
failures=0
passes=0
check() { # name expected actual
  if [ "$2" == "$3" ]; then
    passes=$((passes + 1)); echo "PASS: $1"
  else
    failures=$((failures + 1)); printf 'FAIL: %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
  fi
}

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual-display.sh"
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null; kill "$XVFB_PID" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT
