#!/usr/bin/env bash
# Installs what is missing, builds, and opens the window. Without a display it says so,
# opens the window on a virtual display of its own, saves a screenshot and keeps running.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
program=build/window/torvalen
if [ ! -x "$program" ]; then
  echo "The window is not built yet: only the calculation core exists so far." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

echo "No display here: opening TORVALEN on a virtual display (Xvfb)."
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
trap 'kill "$app" "$xvfb" 2>/dev/null || true' EXIT INT TERM
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display "$program" &
app=$!
for _ in $(seq 100); do DISPLAY=$display xwininfo -name "TORVALEN BASICOS" >/dev/null 2>&1 && break; sleep 0.1; done
sleep 0.5
shot="$PWD/build/torvalen-screenshot.png"
DISPLAY=$display import -window root "$shot"
echo "Screenshot of the window: $shot"
echo "TORVALEN runs on display $display; press Ctrl+C to stop it."
wait "$app"
