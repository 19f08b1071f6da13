#!/usr/bin/env bash
# Installs what is missing, builds, and opens the window. Without a display it says so,
# opens the window on a virtual display of its own, saves a screenshot and keeps running.
# With --web: builds the web edition's site, serves it on this machine only and opens it in
# the browser (without a display: in Chromium on a virtual display, with a screenshot).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
web=
if [ "${1:-}" = --web ]; then web=1; fi

if [ -n "$web" ]; then
  TORVALEN_BUILDS="linux web" scripts/build.sh # the site, and the Linux build's tools it needs
  site=build-web/site
  if [ ! -f "$site/index.html" ]; then
    echo "The build did not produce $site/index.html." >&2
    exit 1
  fi
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 scripts/serve_web.py --port "$port" "$site" >/dev/null 2>&1 &
  server=$!
  browser=
  trap 'kill $browser $server ${XVFB_PID:-} 2>/dev/null || true' EXIT INT TERM
  url="http://127.0.0.1:$port/"
  echo "TORVALEN's page is served at $url"
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    xdg-open "$url" >/dev/null 2>&1 || echo "Open $url in a browser."
    echo "Press Ctrl+C to stop serving it."
    wait "$server"
    exit 0
  fi
  echo "No display here: opening the page in Chromium on a virtual display (Xvfb)."
  . scripts/virtual-display.sh
  start_virtual_display
  profile=$(mktemp -d)
  chromium --app="$url" --no-sandbox --test-type --disable-gpu --no-first-run --disable-sync \
           --disable-background-networking --disable-component-update --user-data-dir="$profile" \
           --window-size=480,400 >/dev/null 2>&1 &
  browser=$!
  sleep 4
  shot="$PWD/build-web/torvalen-web-screenshot.png"
  import -window root -crop 480x400+0+0 "$shot"
  echo "Screenshot of the page: $shot"
  echo "TORVALEN's page runs on display $DISPLAY; press Ctrl+C to stop it."
  wait "$browser"
  exit 0
fi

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
