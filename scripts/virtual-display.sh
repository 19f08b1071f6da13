# Sourced: starts Xvfb on a free display and exports DISPLAY; sets XVFB_PID.
# Usage: . scripts/virtual-display.sh [WIDTHxHEIGHTxDEPTH]
start_virtual_display() {
  local screen=${1:-1024x768x24} n
  for n in $(seq 90 400); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
  done
  Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "Could not start a virtual display (Xvfb)." >&2
  return 1
}
