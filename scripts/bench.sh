#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmarks: TORVALEN's start-up side by side
# with a bare Qt window, then the micro-benchmarks. Arguments go to bench/startup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
bench/startup.sh --build build "$@"
echo
build/bench/torvalen_bench_micro
