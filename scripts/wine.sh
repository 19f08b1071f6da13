#!/usr/bin/env bash
# Runs Windows programs under Wine in a prefix that belongs to one build, so that test runs
# of different builds never share a registry, a wineserver or a desktop.
#
#   wine.sh --prefix DIR [--dpi N] PROGRAM.exe [ARGS...]   runs it; its exit status is the program's
#   wine.sh --prefix DIR --start                           makes the prefix once, starts a session
#   wine.sh --prefix DIR --stop                            ends the session's wineserver and display
#
# A session is one virtual display and one persistent wineserver for a whole test run:
# Wine's desktop and clipboard live in a process of the prefix (explorer.exe) that stays on
# the display it was first started on. CTest starts and stops it as a fixture; a program run
# with no session gets one of its own for that run. --dpi runs at N dots per inch
# (LogPixels) and sets 96 back afterwards.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/need.sh"
need wine wine

prefix=
dpi=
action=run
while [ $# -gt 0 ]; do
  case $1 in
    --prefix) prefix=$2; shift 2 ;;
    --dpi) dpi=$2; shift 2 ;;
    --start) action=start; shift ;;
    --stop) action=stop; shift ;;
    *) break ;;
  esac
done
[ -n "$prefix" ] || { echo "usage: wine.sh --prefix DIR [--dpi N] PROGRAM.exe [ARGS...] | --start | --stop" >&2; exit 2; }
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)

export WINEPREFIX=$prefix/prefix
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialog: nothing here needs .NET or a browser engine.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
desktop_key='HKCU\Control Panel\Desktop'

# Made once, under a lock: tests started together must not both run wineboot.
make_prefix() {
  exec 8>"$prefix/prefix.lock"
  flock 8
  if [ ! -f "$prefix/prefix.ready" ]; then
    rm -rf "$WINEPREFIX"
    # The lock's descriptor is closed for Wine: its lasting processes would hold the lock.
    wine wineboot -i >"$prefix/wineboot.log" 2>&1 8>&-
    # Wine draws the frame and takes the keyboard itself: no window manager is needed, and
    # the window opens exactly where it asks to.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 8>&-
    wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 8>&-
    wineserver -w 8>&-
    touch "$prefix/prefix.ready"
  fi
  exec 8>&-
}

session_alive() {
  [ -f "$prefix/display" ] && [ -f "$prefix/xvfb.pid" ] && kill -0 "$(cat "$prefix/xvfb.pid")" 2>/dev/null
}

start_session() {
  make_prefix
  session_alive && return 0
  . "$here/virtual-display.sh"
  start_virtual_display 2048x1536x24 || return 1
  echo "$XVFB_PID" >"$prefix/xvfb.pid"
  echo "$DISPLAY" >"$prefix/display"
  wineserver -p >/dev/null 2>&1
}

stop_session() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  if [ -f "$prefix/xvfb.pid" ]; then
    kill "$(cat "$prefix/xvfb.pid")" 2>/dev/null
  fi
  rm -f "$prefix/xvfb.pid" "$prefix/display"
}

case $action in
  start) start_session; exit ;;
  stop) stop_session; exit 0 ;;
esac

[ $# -gt 0 ] || { echo "wine.sh: no program given" >&2; exit 2; }
own_session=no
if ! session_alive; then
  start_session || exit 1
  own_session=yes
fi
export DISPLAY; DISPLAY=$(cat "$prefix/display")

# One program at a time changes the DPI, and puts 96 back however it ends.
if [ -n "$dpi" ]; then
  exec 9>"$prefix/dpi.lock"
  flock 9
  trap 'wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 9>&-' EXIT
  wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 9>&-
fi

# Wine finds a program by a bare or absolute path, not always by ./name.
program=$1
shift
case $program in
  /*) ;;
  *) [ -e "$program" ] && program=$PWD/$program ;;
esac
# Wine leaves processes of its own running in the session (services, the desktop), which
# would hold on to our output and keep CTest waiting: they get files, which we then show.
out=$(mktemp) err=$(mktemp)
wine "$program" "$@" >"$out" 2>"$err" 9>&-
status=$?
cat "$out"; cat "$err" >&2
rm -f "$out" "$err"
if [ "$own_session" = yes ]; then
  [ -n "$dpi" ] && wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 9>&-
  trap - EXIT
  stop_session
fi
exit $status
