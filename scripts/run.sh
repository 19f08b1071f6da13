#!/usr/bin/env bash
# Installs what is missing, builds, and opens the window. Without a display it says so,
# opens the window on a virtual display of its own, saves a screenshot and keeps running.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
TORVALEN_BUILDS=linux scripts/build.sh # the Linux window only
program=build/window/torvalen
if [ ! -x "$program" ]; then
  echo "The build did not produce $program." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

echo "No display here: opening TORVALEN on a virtual display (Xvfb)."
# A bare root shell has no session runtime folder; Qt wants one of its own.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR; XDG_RUNTIME_DIR=$(mktemp -d)
fi
. scripts/virtual-display.sh
. tests/e2e/window.sh
start_virtual_display
app=
trap 'kill $app $XVFB_PID 2>/dev/null || true' EXIT INT TERM
"$program" &
app=$!
wait_for_window || true
if ! kill -0 "$app" 2>/dev/null; then
  echo "TORVALEN did not start." >&2
  exit 1
fi
sleep 0.5
shot="$PWD/build/torvalen-screenshot.png"
import -window root "$shot"
echo "Screenshot of the window: $shot"
echo "TORVALEN runs on display $DISPLAY; press Ctrl+C to stop it."
wait "$app"
