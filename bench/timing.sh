#!/usr/bin/env bash
# The figures and the conversions timed in each build, side by side: the plain timing program
# (bench/timing.cpp, the same cases as the micro-benchmarks) natively, as built for Windows
# under Wine and as built for the web under node, with each one's ratio to the Linux build
# (goal: within 3x). Run after scripts/build.sh; scripts/bench.sh runs it last.
#   bench/timing.sh [--rounds N] [--linux PROGRAM] [--windows PROGRAM.exe] [--web PROGRAM.js]
# A build whose program is missing gets an empty column. The builds take turns, N rounds (3 by
# default), and each case keeps its fastest round: a busy spell of the machine then slows one
# round of every build, rather than one column's only run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/need.sh
linux=build/bench/torvalen_bench_timing
windows=build-win/bench/torvalen_bench_timing.exe
web=build-web/bench/torvalen_bench_timing.js
rounds=3
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --linux) linux=$2; shift 2 ;;
    --windows) windows=$2; shift 2 ;;
    --web) web=$2; shift 2 ;;
    *) echo "usage: bench/timing.sh [--rounds N] [--linux PROGRAM] [--windows PROGRAM.exe] [--web PROGRAM.js]" >&2; exit 2 ;;
  esac
done
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

[ -x "$linux" ] || { echo "bench/timing.sh: no $linux: run scripts/build.sh first" >&2; exit 1; }
[ -f "$web" ] && need node nodejs
for round in $(seq "$rounds"); do
  "$linux" >"$logs/linux.$round"
  if [ -f "$windows" ]; then
    # In the Wine prefix and session that the start-up benchmark keeps in the Windows build.
    scripts/wine.sh --prefix build-win/bench-wine "$windows" >"$logs/windows.$round"
  fi
  if [ -f "$web" ]; then
    # V8 first runs WebAssembly from its baseline compiler and moves functions to its
    # optimising one later, at moments of its own: the first cases would time the baseline's
    # code, and the same build's figures moved by half from one run to the next. Here every
    # function is compiled by the optimising compiler before the program starts, as the
    # desktops' are.
    node --no-experimental-fetch --no-liftoff "$web" >"$logs/web.$round"
  fi
done
# Each line of the program: the case's name in 36 columns, its nanoseconds, "ns".
for build in linux windows web; do
  [ -f "$logs/$build.1" ] || continue
  awk '{ name = substr($0, 1, 36); v = $(NF - 1) + 0
         if (!(name in best)) { order[++n] = name; best[name] = v } else if (v < best[name]) best[name] = v }
       END { for (i = 1; i <= n; ++i) printf "%s %.1f ns\n", order[i], best[order[i]] }' \
    "$logs/$build".* >"$logs/$build"
done
touch "$logs/windows" "$logs/web"

echo "== The figures and the conversions in each build: ns of one, fastest sample of $rounds rounds (goal: each within 3x of Linux)"
awk '
  { name = substr($0, 1, 36); sub(/ +$/, "", name); ns[FILENAME, name] = $(NF - 1) }
  FNR == NR { order[++n] = name }
  function ratio(v, base) { return v == "" ? "" : sprintf("%.2fx", v / base) }
  END {
    printf "%-36s %12s %16s %8s %12s %8s\n", "", "Linux", "Windows (Wine)", "", "Web (node)", ""
    for (i = 1; i <= n; ++i) {
      k = order[i]; l = ns[ARGV[1], k]; w = ns[ARGV[2], k]; b = ns[ARGV[3], k]
      printf "%-36s %12s %16s %8s %12s %8s\n", k, l, w, ratio(w, l), b, ratio(b, l)
    }
  }' "$logs/linux" "$logs/windows" "$logs/web"
