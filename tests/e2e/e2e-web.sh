#!/usr/bin/env bash
# The real-window scenarios of e2e.sh, on the web edition: the site served on this machine and
# opened in a browser on a virtual display with no window manager (`chromium --app`, or
# Firefox ESR in kiosk mode), driven with the same xdotool clicks and keys and read back
# through the same clipboard. Only how the browser starts differs between the two.
# Usage: e2e-web.sh SITE-DIR OUTDIR [chromium|firefox]
set -uo pipefail
site=$1
outdir=${2:-.}
browser=${3:-chromium}
mkdir -p "$outdir"
[ -f "$site/index.html" ] || { echo "No site in $site"; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../../scripts/need.sh"
case $browser in
  chromium) need chromium chromium ;;
  firefox) need firefox-esr firefox-esr ;;
  *) echo "Usage: e2e-web.sh SITE-DIR OUTDIR [chromium|firefox]"; exit 2 ;;
esac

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

. "$here/web-window.sh"

start_program
# The form is centred across the 520-pixel page, on a whole pixel: 29 pixels in.
check "page placed with its client area at 207,164" "207,164" "$cx,$cy"

# The error dialog is part of the page, not a window. It stands over the middle of the form, 22em
# (242 pixels) wide: the white margin left of its text covers the form's grey ground there.
error_dialog_up() {
  import -window root "$outdir/dialog.png"
  convert "$outdir/dialog.png" -crop "1x1+$((cx + 230 - 112))+$((cy + 162))" -depth 8 txt:- | grep -qi '#FFFFFF'
}

shot=$outdir/window.png
. "$here/scenarios.sh"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
