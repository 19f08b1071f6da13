# Sourced: starts Xvfb on a free display and exports DISPLAY; sets XVFB_PID.
# Usage: . scripts/virtual-display.sh [WIDTHxHEIGHTxDEPTH]
. "$(dirname "${BASH_SOURCE[0]}")/need.sh"
start_virtual_display() {
  need Xvfb xvfb xdpyinfo x11-utils
  local screen=${1:-1024x768x24} fifo n=
  fifo=$(mktemp -u) && mkfifo "$fifo" || return 1
  # Xvfb takes a free display itself and writes its number, so that two tests starting at
  # once never share one. -noreset: otherwise the server resets whenever its last client
  # leaves, and a program connecting at that moment is turned away.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r -t 10 n <"$fifo"
  rm -f "$fifo"
  if [ -n "$n" ]; then
    export DISPLAY=":$n"
    for _ in $(seq 100); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
  fi
  echo "Could not start a virtual display (Xvfb)." >&2
  return 1
}
