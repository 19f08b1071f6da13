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

# Client-area coordinates of the middle of each control, from its place in logical pixels.
declare -A at=(
  [RESULTADO]="232 124" [LARGO]="188 204" [ANCHO]="308 204" [BASE]="188 260" [ALTURA]="308 260"
  [DIAMETRO]="188 316" [CUADRILATERO]="76 204" [TRIANGULO]="76 260" [CIRCULO]="76 316" [SALIR]="408 308"
)
PAUSE=${PAUSE:-0.1} # after each action; slower programs (under valgrind) want more

click() { local p=(${at[$1]}); xdotool mousemove $((cx + p[0])) $((cy + p[1])) click 1; sleep "$PAUSE"; }
type_into() {
  click "$1"; xdotool key ctrl+a BackSpace
  [ -n "$2" ] && xdotool type --delay 20 "$2"
  sleep "$PAUSE"
}
read_box() {
  printf '' | xclip -selection clipboard
  click "$1"; xdotool key ctrl+a ctrl+c; sleep 0.2
  xclip -o -selection clipboard 2>/dev/null
}
