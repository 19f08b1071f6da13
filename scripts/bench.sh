#!/usr/bin/env bash
# Installs what is missing, builds both programs, and runs the benchmarks: TORVALEN's start-up
# side by side with a bare Qt window, then torvalen.exe's under Wine side by side with a bare
# Win32 window, then the micro-benchmarks, and last both programs' figures side by side.
# Arguments go to both runs of bench/startup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

echo "== Linux: TORVALEN against a bare Qt window"
bench/startup.sh --build build "$@" | tee "$logs/linux"
echo
echo "== Windows: torvalen.exe against a bare Win32 window, both under Wine"
# A Wine prefix and display of the benchmark's own, kept in the Windows build between runs.
# Single runs under Wine vary far more than on Linux, for both programs alike: twice the runs.
bench/startup.sh --wine build-win/bench-wine --build build-win --probe build/bench/torvalen_startup_probe --runs 40 "$@" |
  tee "$logs/windows"
echo
build/bench/torvalen_bench_micro

ratio() { sed -n "s/^$2.*median of paired ratios A\/B \([0-9.]*\).*/\1/p" "$logs/$1"; }
echo
echo "== Both programs, this run (medians of paired ratios TORVALEN / bare window)"
printf '%-24s %16s %16s   %s\n' "" "Linux (Qt)" "Windows (Wine)" "goal"
printf '%-24s %16s %16s   %s\n' "start-up, exec to map" "$(ratio linux start-up)" "$(ratio windows start-up)" \
  "Linux <= 1.00, Windows <= 1.05"
printf '%-24s %16s %16s   %s\n' "resident memory" "$(ratio linux resident)" "$(ratio windows resident)" "Linux <= 1.10"
printf '%-24s %16s %16s   %s\n' "program, bytes" "$(stat -c %s build/window/torvalen)" \
  "$(stat -c %s build-win/window/torvalen.exe)" "torvalen.exe <= 1 MB (1048576)"
