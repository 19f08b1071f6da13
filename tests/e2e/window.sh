# Sourced by whatever drives the real window: waits for it, finds its client area and the middle
# of each control, and clicks, types and reads back as a person would, with xdotool and xclip.
TITLE="TORVALEN BASICOS"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/need.sh"
need xdotool xdotool xclip xclip xwininfo x11-utils convert imagemagick

# wait_for_window [TENTHS]: until the window is mapped (10 s by default); fails after.
wait_for_window() {
  for _ in $(seq "${1:-100}"); do xwininfo -name "$TITLE" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# wait_for_window_gone [TENTHS]
wait_for_window_gone() {
  for _ in $(seq "${1:-40}"); do xwininfo -name "$TITLE" >/dev/null 2>&1 || return 0; sleep 0.1; done
  return 1
}

# find_window [RATIO]: sets wid, wx, wy, ww, wh for the window and cx, cy for its client area,
# the 345 logical pixels (times RATIO) at the bottom under the menu bar; menu_y is the middle
# of the menu bar.
find_window() {
  local ratio=${1:-1} info menu
  info=$(xwininfo -name "$TITLE")
  wid=$(awk '/Window id:/ {print $4}' <<<"$info")
  wx=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  wy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  ww=$(awk '/Width:/ {print $2}' <<<"$info")
  wh=$(awk '/Height:/ {print $2}' <<<"$info")
  # The menu bar's height in logical pixels is what the window has above its client area.
  menu=$(awk -v h="$wh" -v s="$ratio" 'BEGIN { printf "%d", h / s + 0.5 - 345 }')
  cx=$wx
  cy=$((wy + $(awk -v n="$menu" -v s="$ratio" 'BEGIN { printf "%d", n * s }')))
  menu_y=$(((wy + cy) / 2))
}

# Where the window plan places each shown control, from the description the build made:
# place[NAME] is "X Y WIDTH HEIGHT" and at[NAME] its middle, in logical client pixels. CTest
# names the dump tool and the description; run from the source tree, the Linux build's are used.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
: "${TORVALEN_LAYOUTDUMP:=$root/build/tools/torvalen_layoutdump}"
: "${TORVALEN_DESCRIPTION:=$root/build/window/torvalen_description.bin}"
declare -A place=() at=()
while read -r name x y w h; do
  place[$name]="$x $y $w $h"
  at[$name]="$((x + w / 2)) $((y + h / 2))"
done < <("$TORVALEN_LAYOUTDUMP" --places "$TORVALEN_DESCRIPTION")
if [ -z "${at[RESULTADO]:-}" ]; then
  echo "FAIL: no places from $TORVALEN_LAYOUTDUMP --places $TORVALEN_DESCRIPTION" >&2
  exit 1
fi
# wait_until_painted [TENTHS]: mapped is not yet painted; until the result box shows its light
# yellow (find_window first). Fails after 10 s by default.
wait_until_painted() {
  local p=(${place[RESULTADO]}) colour
  for _ in $(seq "${1:-100}"); do
    colour=$(import -window root -crop "1x1+$((cx + p[0] + 4))+$((cy + p[1] + 4))" -depth 8 txt:- 2>/dev/null |
             awk 'NR==2 {print $3}')
    [ "$colour" == "#FFFF80" ] && return 0
    sleep 0.1
  done
  return 1
}

# screen_part X Y W H: a digest of that part of the client area as the screen shows it.
screen_part() {
  import -window root -crop "${3}x${4}+$((cx + $1))+$((cy + $2))" -depth 8 rgb:- 2>/dev/null | md5sum
}
# open_menu XDOTOOL-WORDS...: does what opens a menu (its key, a click on its title) and waits
# until the menu has dropped over the top of the client area, where nothing else is painted:
# the form's ground left of the picture, above the first label. Fails after 5 s.
open_menu() {
  local before
  before=$(screen_part 0 0 340 22)
  xdotool "$@"
  for _ in $(seq 50); do
    [ "$(screen_part 0 0 340 22)" != "$before" ] && return 0
    sleep 0.1
  done
  return 1
}

PAUSE=${PAUSE:-0.1} # after each action; slower programs (under valgrind) want more

click() { local p=(${at[$1]}); xdotool mousemove $((cx + p[0])) $((cy + p[1])) click 1; sleep "$PAUSE"; }
type_into() {
  click "$1"; xdotool key ctrl+a BackSpace
  [ -n "$2" ] && xdotool type --delay 20 "$2"
  sleep "$PAUSE"
}
# read_box NAME: the box's whole text, copied through the clipboard once the copy has landed
# (an empty box copies nothing: its text is read as empty after a second).
read_box() {
  printf '' | xclip -selection clipboard
  click "$1"; xdotool key ctrl+a ctrl+c
  local text=
  for _ in $(seq 20); do
    text=$(xclip -o -selection clipboard 2>/dev/null) && [ -n "$text" ] && break
    sleep 0.05
  done
  printf '%s' "$text"
}
# check_box LABEL EXPECTED NAME: until the box holds what is expected (5 s), then checks it.
check_box() {
  local text=
  for _ in $(seq 10); do
    text=$(read_box "$3")
    [ "$text" == "$2" ] && break
  done
  check "$1" "$2" "$text"
}
