#!/usr/bin/env bash
# The real-window scenarios of e2e.sh, on the web edition: the site served on this machine and
# opened in `chromium --app` on a virtual display with no window manager, driven with the same
# xdotool clicks and keys and read back through the same clipboard.
# Usage: e2e-web.sh SITE-DIR OUTDIR
set -uo pipefail
site=$1
outdir=${2:-.}
mkdir -p "$outdir"
[ -f "$site/index.html" ] || { echo "No site in $site"; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)

. "$here/checks.sh"
start_virtual_display || exit 1
profile=$(mktemp -d)
server=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$profile"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >"$outdir/server.log" 2>&1 &
server=$!

. "$here/window.sh"

# The page's top-left where the desktop window's menu bar would be, so that the client area
# stands where the layout puts it: Chromium draws no frame without a window manager.
start_program() {
  for _ in $(seq 50); do python3 -c "import socket; socket.create_connection(('127.0.0.1', $port))" 2>/dev/null && break; sleep 0.1; done
  chromium --app="http://127.0.0.1:$port/" --window-position=178,144 --window-size=520,420 \
           --no-sandbox --test-type --disable-gpu --disable-quic --no-first-run --disable-sync \
           --disable-background-networking --disable-component-update --user-data-dir="$profile" \
           >"$outdir/program.log" 2>&1 &
  app=$!
  wait_for_window 200
  # The window is named when the page's title arrives; its controls come with the module.
  local shot_start=$outdir/start.png corner=
  for _ in $(seq 50); do
    import -window root "$shot_start"
    # The first pixel of a measure box's pale yellow: LARGO's inside top-left, at 162,194.
    corner=$(convert "$shot_start" -depth 8 txt:- | grep -m1 -i '#FFFFC0' | cut -d: -f1)
    [ -n "$corner" ] && break
    sleep 0.2
  done
  if [ -z "$corner" ]; then
    echo "FAIL: the page did not show its form (see $outdir/start.png)"
    exit 1
  fi
  cx=$((${corner%,*} - 162))
  cy=$((${corner#*,} - 194))
  menu_y=$((cy - 10))
  xdotool mousemove $((cx + 5)) $((cy + 5)); sleep "$PAUSE"
}

start_program
check "page placed with its client area at 178,164" "178,164" "$cx,$cy"

# The error dialog is part of the page, not a window. It stands in the middle of the page, 22em
# (242 pixels) wide: the white margin left of its text covers the form's grey ground there.
error_dialog_up() {
  import -window root "$outdir/dialog.png"
  convert "$outdir/dialog.png" -crop "1x1+$((cx + 260 - 112))+$((cy + 190))" -depth 8 txt:- | grep -qi '#FFFFFF'
}

shot=$outdir/window.png
. "$here/scenarios.sh"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
