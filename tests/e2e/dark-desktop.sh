#!/usr/bin/env bash
# The real program under a dark desktop: Debian's qt6ct platform theme with its "darker" colour
# scheme and its default font, DejaVu LGC Sans 12, larger than the window's, as qt6ct's own
# settings window writes them (qt6ct/qt6ct.conf). Measured on screenshots: every control's
# letters stand out from its back, the boxes keep their stored backs, each caption and text
# shows as whole and where it shows without the theme, and the highlighted item of an open menu
# and the error dialog's text and button can be read. The screenshots stay in OUTDIR: plain.png
# (without the theme), dark.png, dark-menu.png and dark-dialog.png.
# Usage: dark-desktop.sh PROGRAM MEASURE-TOOL OUTDIR
set -uo pipefail
program=$1
measure=$2
outdir=${3:-.}
mkdir -p "$outdir"
here=$(cd "$(dirname "$0")" && pwd)

. "$here/checks.sh"
. "$here/window.sh"
need qt6ct qt6ct
scheme=/usr/share/qt6ct/colors/darker.conf
[ -r "$scheme" ] || { echo "FAIL: $scheme is missing: it comes with the Debian package qt6ct"; exit 1; }
start_virtual_display || exit 1

# The scheme's active colours, in the order of Qt's palette roles: Window is the 11th,
# Highlight the 13th.
scheme_colour() {
  sed -n 's/^active_colors=//p' "$scheme" | tr -d ' ' | cut -d, -f"$1" | sed 's/^#ff/#/' | tr a-f A-F
}
ground=$(scheme_colour 11)
highlight=$(scheme_colour 13)
least=4.5 # WCAG's least contrast for text

buttons=" CUADRILATERO TRIANGULO CIRCULO SALIR "
boxes=" RESULTADO LARGO ANCHO BASE ALTURA DIAMETRO "

# Every shown control but the picture, on the screen: "NAME X Y WIDTH HEIGHT", a button or box
# less its border, a label whole, as far as its text may reach.
parts() {
  local name p inset
  for name in "${!place[@]}"; do
    [[ "$buttons$boxes" == *" $name "* ]] && inset=3 || inset=0
    [[ "$name" == Picture* ]] && continue
    p=(${place[$name]})
    echo "$name $((cx + p[0] + inset)) $((cy + p[1] + inset)) $((p[2] - 2 * inset)) $((p[3] - 2 * inset))"
  done
}

# measure_parts SHOT: sets back[NAME], letters[NAME], contrast[NAME] and room[NAME] (the room
# between the ink and each edge: left top right bottom) for every part.
declare -A back=() letters=() contrast=() room=()
measure_parts() {
  local name b l c left top right bottom
  while read -r name b l c left top right bottom; do
    back[$name]=$b letters[$name]=$l contrast[$name]=$c room[$name]="$left $top $right $bottom"
  done < <(parts | "$measure" "$1")
}

pixel() { # x y in client coordinates → #RRGGBB from the screenshot
  convert "$shot" -crop "1x1+$((cx + $1))+$((cy + $2))" -depth 8 txt:- | awk 'NR==2 {print $3}'
}
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# start NAME VAR=VALUE...: the program, in that environment, until its window is painted.
start() {
  local log=$outdir/$1.log
  shift
  env "$@" "$program" >"$log" 2>&1 &
  app=$!
  wait_for_window || { echo "FAIL: no window (see $log)"; exit 1; }
  find_window
  wait_until_painted || { echo "FAIL: the window was never painted (see $log)"; exit 1; }
}
stop() {
  kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=
  wait_for_window_gone
}
# Every box holds a text and the result box a sentence, and the focus is on a button, where no
# caret blinks.
fill() {
  local box
  for box in LARGO ANCHO BASE ALTURA DIAMETRO; do type_into "$box" 8888; done
  click CIRCULO
}
crop_window() { convert "$1" -crop "${ww}x${wh}+${wx}+${wy}" +repage "$2"; }

# The window's other window that shows (an open menu, the dialog): "X Y WIDTH HEIGHT".
shown_popup() {
  local id info
  for id in $(xwininfo -root -tree | awk '/"TORVALEN":/ {print $1}'); do
    info=$(xwininfo -id "$id")
    grep -q IsViewable <<<"$info" || continue
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
         END { if (w > 1 && h > 1) { print x, y, w, h; ok=1 } exit !ok }' <<<"$info" && return 0
  done
  return 1
}

# --- Without a platform theme: where the ink of each caption and text lies -----------------------
start plain -u QT_QPA_PLATFORMTHEME "XDG_CONFIG_HOME=$outdir/no-config"
fill
shot=$outdir/screen-plain.png
for _ in $(seq 50); do
  import -window root "$shot"
  measure_parts "$shot"
  [ "${room[RESULTADO]}" != "-1 -1 -1 -1" ] && break # the sentence is there
  sleep 0.1
done
check "without the theme, the sentence shows" yes "$([ "${room[RESULTADO]}" != "-1 -1 -1 -1" ] && echo yes || echo no)"
declare -A plain=() plain_back=()
for name in "${!room[@]}"; do plain[$name]=${room[$name]} plain_back[$name]=${back[$name]}; done
crop_window "$shot" "$outdir/plain.png"
stop

# --- Under qt6ct's darker scheme and its font -------------------------------------------------
mkdir -p "$outdir/config/qt6ct"
cp "$here/qt6ct/qt6ct.conf" "$outdir/config/qt6ct/qt6ct.conf"
start dark QT_QPA_PLATFORMTHEME=qt6ct "XDG_CONFIG_HOME=$outdir/config" QT_DEBUG_PLUGINS=1
check "qt6ct's platform theme is loaded" yes \
  "$(grep -q 'platformthemes/libqt6ct.so" loaded library' "$outdir/dark.log" && echo yes || echo no)"
shot=$outdir/screen-dark.png
import -window root "$shot"
check "the window's ground is the scheme's" "$ground" "$(pixel 5 5)"

# Within one pixel: antialiased edges blend differently into light and dark backs.
same_room() {
  local a=($1) b=($2) i
  for i in 0 1 2 3; do [ $((a[i] - b[i])) -le 1 ] && [ $((b[i] - a[i])) -le 1 ] || return 1; done
}
# What each part must show: its letters stand out, a box keeps its stored back, and the ink lies
# where it lies without the theme, so that nothing is cut, nor drawn in another font.
part_faults() {
  local name
  for name in $(printf '%s\n' "${!plain[@]}" | sort); do
    at_least "${contrast[$name]:-0}" "$least" ||
      echo "$name: letters ${letters[$name]:-?} on ${back[$name]:-?} at ${contrast[$name]:-?} : 1"
    [[ "$boxes" == *" $name "* ]] && [ "${back[$name]:-}" != "${plain_back[$name]}" ] &&
      echo "$name: back ${back[$name]:-?}, stored ${plain_back[$name]}"
    same_room "${room[$name]:-}" "${plain[$name]}" ||
      echo "$name: ink's room to the edges (left top right bottom) ${room[$name]:-?}, without the theme ${plain[$name]}"
  done
}
fill
# The platform theme sets its font once the program runs: until the window shows what it must.
faults=
for _ in $(seq 30); do
  import -window root "$shot"
  measure_parts "$shot"
  faults=$(part_faults)
  [ -z "$faults" ] && break
  sleep 0.1
done
check "every control's letters stand out, and show as without the theme" "" "$faults"
for name in $(printf '%s\n' "${!contrast[@]}" | sort); do
  echo "  $name: ${letters[$name]} on ${back[$name]}, ${contrast[$name]} : 1"
done
crop_window "$shot" "$outdir/dark.png"

# --- The highlighted item of an open menu ----------------------------------------------------------
opened=no; open_menu key alt+y && opened=yes
check "Alt+Y opens Ayudas" yes "$opened"
item=
for _ in $(seq 30); do
  if menu=($(shown_popup)); then
    import -window root "$shot"
    # Its first item, highlighted as the keyboard opened it: the top half of the list.
    item=$(echo "item ${menu[0]} ${menu[1]} ${menu[2]} $((menu[3] / 2))" | "$measure" "$shot")
    [ "$(cut -d' ' -f2 <<<"$item")" == "$highlight" ] && break
  fi
  sleep 0.1
done
read -r _ b l c _ <<<"$item"
check "the highlighted item is drawn in the scheme's highlight" "$highlight" "${b:-}"
check "the highlighted item's letters stand out ($l on $b, $c : 1)" yes "$(at_least "${c:-0}" "$least" && echo yes || echo no)"
[ -n "${menu[*]:-}" ] && convert "$shot" -crop "$((menu[0] + menu[2] - wx + 4))x$((menu[1] + menu[3] - wy + 4))+$wx+$wy" +repage "$outdir/dark-menu.png"
xdotool key Escape
for _ in $(seq 30); do shown_popup >/dev/null || break; sleep 0.1; done

# --- The error dialog ---------------------------------------------------------------------------
type_into DIAMETRO 2E+154
click CIRCULO
text= button=
for _ in $(seq 50); do
  if dialog=($(shown_popup)); then
    import -window root "$shot"
    # Its text stands right of its icon, above its button.
    x=$((dialog[0] + dialog[2] / 5)) w=$((dialog[2] - dialog[2] / 5))
    text=$(echo "text $x ${dialog[1]} $w $((dialog[3] * 55 / 100))" | "$measure" "$shot")
    [ "$(cut -d' ' -f2 <<<"$text")" == "$ground" ] && break # painted
  fi
  sleep 0.1
done
read -r _ b l c _ <<<"$text"
check "the dialog's text stands out ($l on $b, $c : 1)" yes "$(at_least "${c:-0}" "$least" && echo yes || echo no)"
# The button's caption: the ink of the row under the text is its icon and its letters; the
# letters are the right part of it, measured against the button's face between them.
top=$((dialog[1] + dialog[3] * 60 / 100))
row=($(echo "row $x $top $w $((dialog[1] + dialog[3] - top))" | "$measure" "$shot"))
bx=$((x + row[4])) by=$((top + row[5]))
bw=$((w - row[4] - row[6])) bh=$((dialog[1] + dialog[3] - top - row[5] - row[7]))
read -r _ b l c _ <<<"$(echo "button $((bx + bw * 2 / 5)) $by $((bw - bw * 2 / 5)) $bh" | "$measure" "$shot")"
check "the dialog's button caption stands out ($l on $b, $c : 1)" yes "$(at_least "${c:-0}" "$least" && echo yes || echo no)"
convert "$shot" -crop "${dialog[2]}x${dialog[3]}+${dialog[0]}+${dialog[1]}" +repage "$outdir/dark-dialog.png"
xdotool key Return

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
