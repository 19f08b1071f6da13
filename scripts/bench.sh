#!/usr/bin/env bash
# Installs what is missing, builds every edition, and runs the benchmarks: TORVALEN's start-up
# side by side with a bare Qt window, then torvalen.exe's under Wine side by side with a bare
# Win32 window, then the page's against the same page made static, then the micro-benchmarks,
# the figures and conversions timed in each build side by side (bench/timing.sh), and last the
# three editions' start-up figures side by side. Arguments go to both desktop runs of
# bench/startup.sh.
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
echo "== Web: TORVALEN's page against the same page made static, in headless Chromium"
bench/startup.sh --web build-web/site | tee "$logs/web"
echo
build/bench/torvalen_bench_micro
echo
bench/timing.sh

ratio() { sed -n "s/^$2.*median of paired ratios A\/B \([0-9.]*\).*/\1/p" "$logs/$1"; }
echo
echo "== Both programs, this run (medians of paired ratios TORVALEN / bare window)"
site_gzip=$(sed -n 's/^first visit, the whole site: .* \([0-9]*\) bytes gzip$/\1/p' "$logs/web")
printf '%-24s %16s %16s %16s   %s\n' "" "Linux (Qt)" "Windows (Wine)" "Web (Chromium)" "goal"
printf '%-24s %16s %16s %16s   %s\n' "start-up, to first show" "$(ratio linux start-up)" "$(ratio windows start-up)" \
  "$(ratio web start-up)" "Linux <= 1.00, Windows <= 1.05, web <= 1.20"
printf '%-24s %16s %16s %16s   %s\n' "resident memory" "$(ratio linux resident)" "$(ratio windows resident)" "" \
  "Linux <= 1.10"
printf '%-24s %16s %16s %16s   %s\n' "program, bytes" "$(stat -c %s build/window/torvalen)" \
  "$(stat -c %s build-win/window/torvalen.exe)" "$site_gzip gzip" "torvalen.exe <= 1 MB, site <= 100 KB gzip"
