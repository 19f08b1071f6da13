#!/usr/bin/env bash
# Runs a Qt program as it runs on a desktop where a screen reader listens: on an X display
# (Xvfb), in a D-Bus session with the AT-SPI bus up, and Qt's bridge to it switched on.
# Usage: a11y-session.sh PROGRAM [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/virtual-display.sh"
need dbus-run-session dbus-daemon
start_virtual_display
trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT

launcher=
for f in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$f" ] && launcher=$f && break
done
[ -n "$launcher" ] || { echo "at-spi-bus-launcher not found (package at-spi2-core)" >&2; exit 1; }

# The launcher registers the bus on the session and announces its address on the X root
# window, where Qt looks for it.
dbus-run-session -- bash -c '
  "$0" --launch-immediately & launcher=$!
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"; status=$?
  kill "$launcher"; wait "$launcher" 2>/dev/null
  exit "$status"' "$launcher" "$@"
