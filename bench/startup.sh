#!/usr/bin/env bash
# Start-up of TORVALEN against a bare Qt Widgets window of the same size, side by side:
# on a virtual display of its own, the two programs start in turn (A B A B ...), each timed
# from exec to the mapping of its window by an X client that waits for the map event, and
# measured (VmRSS, VmHWM) once the window is up. Prints every run, the medians and the
# ratios TORVALEN / reference.
#
#   bench/startup.sh [--build DIR] [--runs N] [--warmup N] [--settle MS]
#                    [--program PATH] [--reference PATH] [--probe PATH] [--gap MS] [--wine DIR]
#                    [--desktop PATH]
#   bench/startup.sh --web SITE_DIR [--runs N] [--warmup N]
#
# --web times the web edition's page against the same page made static, in headless Chromium
# (bench/startup_web.py, 40 runs by default), and prints the bytes of the whole site.
#
# --wine DIR runs both programs (torvalen.exe and the bare Win32 window) under Wine, in the
# prefix and session of DIR (scripts/wine.sh), on that session's display; --build then names
# the Windows build, and --probe the native build's probe. A hidden program of the build
# (--desktop) holds Wine's desktop open meanwhile, as the desktop of Windows always is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --web ]; then
  shift
  [ $# -ge 1 ] || { echo "usage: bench/startup.sh --web SITE_DIR [--runs N] [--warmup N]" >&2; exit 2; }
  exec /usr/bin/python3 "$here/startup_web.py" "$@"
fi
build=$here/../build
runs=20 warmup=3 settle=300 gap=0
program= reference= probe= wine= desktop=
while (($#)); do
  case $1 in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --gap) gap=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --reference) reference=$2; shift 2 ;;
    --probe) probe=$2; shift 2 ;;
    --wine) wine=$2; shift 2 ;;
    --desktop) desktop=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
exe=
[ -n "$wine" ] && exe=.exe
program=${program:-$build/window/torvalen$exe}
reference=${reference:-$build/bench/torvalen_bench_reference$exe}
probe=${probe:-$build/bench/torvalen_startup_probe}
checked=("$program" "$reference" "$probe")
if [ -n "$wine" ]; then
  desktop=${desktop:-$build/bench/torvalen_bench_desktop.exe}
  checked+=("$desktop")
fi
for f in "${checked[@]}"; do
  [ -x "$f" ] || { echo "not built: $f (build first: scripts/build.sh)" >&2; exit 2; }
done

work=$(mktemp -d)
XVFB_PID= wine_session= DESKTOP_PID=
cleanup() {
  [ -n "$DESKTOP_PID" ] && kill "$DESKTOP_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  [ -n "$wine_session" ] && "$here/../scripts/wine.sh" --prefix "$wine" --stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
launch=() probe_args=()
if [ -n "$wine" ]; then
  mkdir -p "$wine" && wine=$(cd "$wine" && pwd)
  # A session already running (CTest's) is used and left running; otherwise one of our own.
  if ! { [ -f "$wine/xvfb.pid" ] && kill -0 "$(cat "$wine/xvfb.pid")" 2>/dev/null; }; then
    wine_session=ours
  fi
  "$here/../scripts/wine.sh" --prefix "$wine" --start || exit 1
  export DISPLAY; DISPLAY=$(cat "$wine/display")
  export WINEPREFIX=$wine/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  launch=(wine)
  wine "$desktop" </dev/null >/dev/null 2>&1 &
  DESKTOP_PID=$!
  # Wine draws the frames itself: its windows bypass the window manager.
  probe_args=(--override-redirect)
else
  . "$here/../scripts/virtual-display.sh"
  start_virtual_display || exit 1
fi
# The same environment for both programs.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM QT_STYLE_OVERRIDE QT_SCALE_FACTOR SESSION_MANAGER

measure() { # program -> "ms rss hwm"
  local line try
  # A start that never showed a window (under Wine a program now and then ends first) is no
  # timing: it is said, and the run is made again, up to three times.
  for try in 1 2 3; do
    # Let the display server and the system settle from the last run before the next starts.
    sleep "$(awk -v g="$gap" 'BEGIN { print g / 1000 }')"
    if line=$("$probe" --settle "$settle" "${probe_args[@]}" -- "${launch[@]}" "$1" 2>"$work/stderr"); then
      sed -E 's/ms=([^ ]+) rss_kb=([^ ]+) hwm_kb=([^ ]+)/\1 \2 \3/' <<<"$line"
      return 0
    fi
    echo "probe failed for $1 (try $try of 3):" >&2; cat "$work/stderr" >&2
  done
  return 1
}

for ((i = 0; i < warmup; ++i)); do
  measure "$program" >/dev/null && measure "$reference" >/dev/null || exit 1
done

printf '%-4s %9s %9s %6s   %9s %9s %6s   %9s %9s %6s\n' run "A ms" "B ms" ratio "A RSS kB" "B RSS kB" ratio \
  "A HWM kB" "B HWM kB" ratio
: >"$work/runs"
for ((i = 1; i <= runs; ++i)); do
  read -r ams arss ahwm < <(measure "$program") && read -r bms brss bhwm < <(measure "$reference") || {
    echo "run $i failed three times: the figures below are of the $((i - 1)) runs before it" >&2; runs=$((i - 1)); break; }
  echo "$i $ams $bms $arss $brss $ahwm $bhwm" >>"$work/runs"
  awk -v i="$i" -v a="$ams" -v b="$bms" -v ar="$arss" -v br="$brss" -v ah="$ahwm" -v bh="$bhwm" 'BEGIN {
    printf "%-4d %9.2f %9.2f %6.3f   %9d %9d %6.3f   %9d %9d %6.3f\n", i, a, b, a / b, ar, br, ar / br, ah, bh, ah / bh }'
done

[ "$runs" -gt 0 ] || exit 1

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { awk -v c="$1" '{ print $c }' "$work/runs" | median; }
ratio() { awk -v a="$1" -v b="$2" '{ print $a / $b }' "$work/runs" | median; }

echo
echo "A = TORVALEN ($program)"
echo "B = reference ($reference)"
printf 'runs %d after %d warm-up pairs\n' "$runs" "$warmup"
printf 'start-up, exec to map:  A %.2f ms   B %.2f ms   median of paired ratios A/B %.3f\n' \
  "$(col 2)" "$(col 3)" "$(ratio 2 3)"
printf 'resident (VmRSS):       A %d kB   B %d kB   median of paired ratios A/B %.3f\n' \
  "$(col 4)" "$(col 5)" "$(ratio 4 5)"
printf 'peak resident (VmHWM):  A %d kB   B %d kB   median of paired ratios A/B %.3f\n' \
  "$(col 6)" "$(col 7)" "$(ratio 6 7)"
