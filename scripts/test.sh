#!/usr/bin/env bash
# Installs what is missing, builds both programs, and runs every test: the Linux program's in
# build/, then torvalen.exe's under Wine in build-win/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
status=0
(cd build && ctest --output-on-failure -j"$(nproc)") || status=1
(cd build-win && ctest --output-on-failure -j"$(nproc)") || status=1
exit $status
