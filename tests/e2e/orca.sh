#!/usr/bin/env bash
# What a blind user hears: Debian's screen reader orca listens, its speech written to a log,
# while the program is used as in the other real-window scenarios: a measure typed, a figure
# pressed, pressed again, the measure changed, pressed again, and on Linux once more with the
# mouse. The log must hold each sentence whole, once for each press, and no line of the result
# box read besides. Orca, its speech server and both buses run in a session of their
# own (its own home, settings and runtime folders under OUTDIR), ended by their ids.
# Usage: orca.sh OUTDIR linux PROGRAM
#        orca.sh OUTDIR chromium|firefox SITE-DIR
set -uo pipefail
outdir=$1
browser=$2
target=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$outdir"

. "$here/../../scripts/need.sh"
need orca orca speech-dispatcher speech-dispatcher dbus-daemon dbus-daemon dbus-send dbus-bin
launcher=
for f in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$f" ] && launcher=$f && break
done
[ -n "$launcher" ] || { echo "FAIL: at-spi-bus-launcher not found (package at-spi2-core)"; exit 1; }
case $browser in
  linux) ;;
  chromium) need chromium chromium ;;
  firefox) need firefox-esr firefox-esr ;;
  *) echo "Usage: orca.sh OUTDIR linux PROGRAM | orca.sh OUTDIR chromium|firefox SITE-DIR"; exit 2 ;;
esac

. "$here/checks.sh"

session=$outdir/session
rm -rf "$session"
mkdir -p "$session"/{home,config,data,cache,runtime,prefs,bin}
chmod 700 "$session/runtime"
export HOME=$session/home XDG_CONFIG_HOME=$session/config XDG_DATA_HOME=$session/data \
       XDG_CACHE_HOME=$session/cache XDG_RUNTIME_DIR=$session/runtime
profile=$session/browser
mkdir -p "$profile"
log=$outdir/orca.log

bus_pid= launcher_pid= speechd_pid= orca_pid= server=
# Ends what was started, by id: the program, orca (which acts on SIGTERM only at its next
# accessibility event, so it is killed if it has not gone soon), the speech server and its
# voice, the services the buses started, the buses, the display.
stop() { # PID...: the shell's word on how each ended (the speech server dies of its signal) is dropped
  local p
  for p in "$@"; do [ -n "$p" ] && { kill "$p"; wait "$p"; } 2>/dev/null; done
}
children() { # PID: the processes it started
  ps -o pid= --ppid "$1" 2>/dev/null
}
cleanup() {
  stop "$app" "$server"
  if [ -n "$orca_pid" ]; then
    kill "$orca_pid" 2>/dev/null
    for _ in $(seq 30); do kill -0 "$orca_pid" 2>/dev/null || break; sleep 0.1; done
    { kill -9 "$orca_pid"; wait "$orca_pid"; } 2>/dev/null
  fi
  [ -n "$speechd_pid" ] && stop $(children "$speechd_pid") "$speechd_pid"
  [ -n "$launcher_pid" ] && stop $(children "$launcher_pid") "$launcher_pid"
  [ -n "$bus_pid" ] && stop $(children "$bus_pid") "$bus_pid"
  kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
trap "exit 1" TERM INT

start_virtual_display || exit 1

# A session bus, the accessibility bus on it, and word to every toolkit that a reader listens.
{ read -r address; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=$address
"$launcher" --launch-immediately >"$outdir/launcher.log" 2>&1 &
launcher_pid=$!
a11y_up=
for _ in $(seq 100); do
  dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 &&
    a11y_up=1 && break
  sleep 0.05
done
[ -n "$a11y_up" ] || { echo "FAIL: no accessibility bus"; exit 1; }
dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null

# The speech server with no sound card: its audio goes to ALSA's null device, through the one
# voice module (found alone, every module installed would be started and asked for its voices,
# which takes longer than orca waits for its first word). Started here, and up before orca asks.
cp -r /etc/speech-dispatcher "$XDG_CONFIG_HOME/"
cat >>"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
CONF
speech-dispatcher --run-single --timeout 0 >"$outdir/speech-dispatcher.log" 2>&1 &
speechd_pid=$!
speechd_up=
for _ in $(seq 300); do
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])' \
    "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" 2>/dev/null && speechd_up=1 && break
  kill -0 "$speechd_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$speechd_up" ] || { echo "FAIL: the speech server did not start (see $outdir/speech-dispatcher.log)"; exit 1; }

# Orca's debug file is block-buffered: a copy of its launcher writes it line by line, so that
# each utterance can be waited for as it comes, in a folder of its own (the folder of a script
# comes first on Python's path, where nothing may stand for orca's package). Debian's python,
# which has pyatspi.
launch=$session/bin/orca-launcher
sed "s/open(args.debug_file, 'w')/open(args.debug_file, 'w', buffering=1)/" "$(command -v orca)" >"$launch"
grep -q "buffering=1" "$launch" || { echo "FAIL: this orca opens its debug file otherwise"; exit 1; }
LC_ALL=C.UTF-8 /usr/bin/python3 "$launch" -u "$session/prefs" -d braille --debug --debug-file "$log" \
  >"$outdir/orca.out" 2>&1 &
orca_pid=$!

# spoken: the utterances so far, one a line, without the invisible marks a page may add. Orca
# logs each as "TIME - SPEECH OUTPUT: 'TEXT'", with its voice's settings after it in braces.
spoken() {
  sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)'\({.*}\)\?\$/\1/p" "$log" 2>/dev/null | sed 's/\xe2\x80\x8b//g'
}
# times TEXT: how many utterances hold TEXT whole.
times() { spoken | grep -cF -- "$1"; }
# wait_spoken TEXT N [SECONDS]: until TEXT has been spoken whole N times (60 s by default: on a
# busy machine orca now and then waits out a D-Bus call's 25 s before it goes on).
wait_spoken() {
  local end=$((SECONDS + ${3:-60}))
  while [ "$SECONDS" -lt "$end" ]; do
    [ "$(times "$1")" -ge "$2" ] && return 0
    kill -0 "$orca_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
wait_spoken "Screen reader on." 1 || { echo "FAIL: orca did not start (see $outdir/orca.out)"; exit 1; }

if [ "$browser" = linux ]; then
  . "$here/window.sh"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$target" >"$outdir/program.log" 2>&1 &
  app=$!
  wait_for_window || { echo "FAIL: no window (see $outdir/program.log)"; exit 1; }
  find_window
  wait_until_painted || { echo "FAIL: the window was never painted"; exit 1; }
else
  # Chromium gives its page to the accessibility bus when asked; Firefox when GNOME's is on.
  site=$target
  chromium_args=(--force-renderer-accessibility)
  export GNOME_ACCESSIBILITY=1
  . "$here/web-window.sh"
  start_program
fi

# Orca has taken in the window once it has said where the focus starts: the result box. Keys
# sent before that could reach it while it is still busy starting, and be answered late. A
# page puts its first focus in place while it is still loading; now and then orca takes that
# focus in before the load ends, silently, and says only that it is in focus mode (which it
# is in a box alone). The clicks after this show whether it follows the focus.
started=
for _ in $(seq 600); do
  [ "$(times "Resultado")" -ge 1 ] && started=1 && break
  [ "$browser" != linux ] && [ "$(times "Focus mode")" -ge 1 ] && started=1 && break
  kill -0 "$orca_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$started" ] || { echo "FAIL: orca never said where the focus is"; exit 1; }

# type_measure NAME TEXT: as type_into, once orca has said that the box has the focus. In a
# page orca may stay in browse mode after a click, where digits are its own commands (headings
# by level): there the text goes in as a paste, which reaches the box in either mode.
type_measure() {
  local said
  said=$(times "$1")
  click "$1"
  wait_spoken "$1" $((said + 1)) 20 || echo "note: orca did not say that $1 has the focus"
  # Keys at a reader's pace: Qt holds each key until the reader has seen it (or for 0.1 s), and
  # keys that overtake one another there arrive out of order.
  xdotool key --delay 300 ctrl+a BackSpace
  if [ "$browser" = linux ]; then
    xdotool type --delay 300 "$2"
  else
    printf '%s' "$2" | xclip -selection clipboard
    xdotool key ctrl+v
  fi
}

# press_circle: CIRCULO pressed as a screen reader's user presses it, by its access key, the
# focus staying in the box.
press_circle() { xdotool key alt+r; }

closing=" en base a las medidas indicadas en sus respectivos recuadros"
circle10="Para el CIRCULO la superficie es: 79 m2, y el perímetro es: 31 ml,$closing"
circle2="Para el CIRCULO la superficie es: 3 m2, y el perímetro es: 6 ml,$closing"

type_measure DIAMETRO 10
press_circle
wait_spoken "$circle10" 1
check "the first press is heard whole" 1 "$(times "$circle10")"
press_circle
wait_spoken "$circle10" 2
check "the same sentence again is heard again, whole" 2 "$(times "$circle10")"
type_measure DIAMETRO 2
press_circle
wait_spoken "$circle2" 1
check "a new sentence is heard whole" 1 "$(times "$circle2")"
if [ "$browser" = linux ]; then
  # Once more with the mouse, as a sighted user presses it: the click takes the focus to the
  # button, and a caret move of the result box told then would be taken for the click's doing
  # (orca would read the box's line besides the sentence). Orca looks at the mouse's buttons
  # now and then: the button is held down until orca has seen it go down, and the click
  # waited for until orca has seen it come up, as a hand's click lasts.
  mouse_seen() { grep -c "mouse:button:1$1 " "$log"; }
  wait_mouse() { # p|r COUNT
    for _ in $(seq 100); do [ "$(mouse_seen "$1")" -gt "$2" ] && return 0; sleep 0.1; done
    echo "note: orca did not see the mouse button $1"
  }
  p=(${at[CIRCULO]})
  downs=$(mouse_seen p) ups=$(mouse_seen r)
  before=$(spoken | wc -l)
  xdotool mousemove $((cx + p[0])) $((cy + p[1])) mousedown 1
  wait_mouse p "$downs"
  xdotool mouseup 1
  wait_mouse r "$ups"
  wait_spoken "$circle2" 2
  check "a press with the mouse is heard whole" 2 "$(times "$circle2")"
  # Orca speaks what the program tells in the order it was told: once it has named the box
  # that Tab moves the focus to next, all that the press raised has been spoken.
  said=$(times "DIAMETRO text")
  xdotool key Tab
  wait_spoken "DIAMETRO text" $((said + 1)) 20 || echo "note: orca did not say where Tab moved the focus"
  pressed=$(spoken | tail -n +$((before + 1)))
  echo "--- said from the press with the mouse to the Tab after it:"
  printf '%s\n' "$pressed"
  check "the press with the mouse: the sentence whole, once" 1 "$(grep -cF -- "$circle2" <<<"$pressed")"
  # A line of the box read besides would be a piece of the sentence of its own.
  pieces=$(while IFS= read -r line; do
             line=${line%.}
             [ "${#line}" -ge 10 ] && [[ "$circle2" == *"$line"* ]] && printf '%s\n' "$line"
           done <<<"$pressed")
  check "the press with the mouse reads no line of the result box besides" "" "$pieces"
fi
# Heard once per press: nothing of the first press came a third time meanwhile.
check "each press heard once" 2 "$(times "$circle10")"
# Nothing spoken holds a part of a sentence without the whole of it.
fragments=$(spoken | grep -F "la superficie es" | grep -vF -e "$circle10" -e "$circle2")
check "no sentence heard in part" "" "$fragments"

echo "--- what orca said:"
spoken | grep -v '^$'
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
