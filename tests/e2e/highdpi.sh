#!/usr/bin/env bash
# The real program on a large virtual display at device-pixel ratios above 1 (QT_SCALE_FACTOR):
# the window and its controls land on the scaled places, the picture is enlarged by whole
# pixels with none of its colours blended, and the window manager is offered every image of
# the icon. Screenshots are kept in OUTDIR (window-RATIO.png, the window alone).
# Usage: highdpi.sh PROGRAM OUTDIR [RATIO...]   (ratios 1.5 and 2 by default)
set -uo pipefail
program=$1
outdir=${2:-.}
shift 2 || shift $#
ratios=("$@")
[ ${#ratios[@]} -gt 0 ] || ratios=(1.5 2)
mkdir -p "$outdir"

. "$(dirname "$0")/checks.sh"
. "$(dirname "$0")/window.sh"
start_virtual_display 2048x1536x24 || exit 1

# Logical pixels to device pixels: the device pixel well inside logical pixel N, and the
# first and last device pixels wholly inside logical pixels A..B-1.
inside() { awk -v n="$1" -v s="$ratio" 'BEGIN { printf "%d", (n + 0.5) * s }'; }
first_whole() { awk -v n="$1" -v s="$ratio" 'BEGIN { v = n * s; printf "%d", (v == int(v)) ? v : int(v) + 1 }'; }
last_whole() { awk -v n="$1" -v s="$ratio" 'BEGIN { printf "%d", int(n * s) - 1 }'; }
scaled() { awk -v n="$1" -v s="$ratio" 'BEGIN { printf "%d", n * s }'; }

pixel() { # logical client x y → #RRGGBB
  convert "$shot" -crop "1x1+$((cx + $(inside "$1")))+$((cy + $(inside "$2")))" -depth 8 txt:- | awk 'NR==2 {print $3}'
}

for ratio in "${ratios[@]}"; do
  echo "--- ratio $ratio"
  QT_SCALE_FACTOR=$ratio "$program" >"$outdir/program-$ratio.log" 2>&1 &
  app=$!
  wait_for_window
  find_window "$ratio"
  shot=$outdir/screen-$ratio.png
  # Mapped is not yet painted: shoot until the result box and the picture are on the screen.
  for _ in $(seq 50); do
    import -window root "$shot"
    [ "$(pixel 230 140)$(pixel 360 18)" == "#FFFF80#008080" ] && break
    sleep 0.1
  done
  convert "$shot" -crop "${ww}x${wh}+${wx}+${wy}" +repage "$outdir/window-$ratio.png"

  check "client area at 178,164 logical" "$(scaled 178),$(scaled 164)" "$cx,$cy"
  check "window 461 logical pixels wide" "$(awk -v s="$ratio" 'BEGIN { printf "%d", 461 * s + 0.5 }')" "$ww"
  check "result box" "#FFFF80" "$(pixel 230 140)"
  check "measure box LARGO" "#FFFFC0" "$(pixel 200 210)"
  check "measure box DIAMETRO" "#FFFFC0" "$(pixel 166 310)"
  # The picture lies inside the box at 344,8 and its 2-pixel border; shapes at picture pixels.
  px=$((344 + 2)) py=$((8 + 2))
  check "picture: teal rectangle, top left" "#008080" "$(pixel $((px + 14)) $((py + 8)))"
  check "picture: teal rectangle, bottom right" "#008080" "$(pixel $((px + 59)) $((py + 25)))"
  check "picture: blue stroke" "#0000FF" "$(pixel $((px + 53)) $((py + 34)))"
  check "picture: orange fill" "#FF8040" "$(pixel $((px + 36)) $((py + 33)))"
  check "picture: yellow dash" "#FFFF00" "$(pixel $((px + 20)) $((py + 45)))"
  check "picture: white ground" "#FFFFFF" "$(pixel $((px + 3)) $((py + 3)))"
  # Every device pixel wholly inside the border holds one of the picture's six colours.
  x0=$(first_whole $px) y0=$(first_whole $py) x1=$(last_whole $((px + 93))) y1=$(last_whole $((py + 61)))
  colours=$(convert "$shot" -crop "$((x1 - x0 + 1))x$((y1 - y0 + 1))+$((cx + x0))+$((cy + y0))" +repage \
    -unique-colors -depth 8 txt:- | awk 'NR > 1 {print $3}' | sort | tr '\n' ' ')
  check "picture: only its own colours, none blended" "#0000FF #008080 #FF0000 #FF8040 #FFFF00 #FFFFFF " "$colours"
  # Qt offers each image at its size times the ratio, but never enlarges one: the 32-pixel
  # image goes as it is, and the 16-pixel one at 16 x ratio where that is no more than 32.
  icons=$(xprop -id "$wid" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -un | tr '\n' ' ')
  check "window icon offered with its 32-pixel image" "yes" "$(grep -qw 32x32 <<<"$icons" && echo yes || echo "no: $icons")"

  kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=
  wait_for_window_gone
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
