#!/usr/bin/env bash
# Installs what is missing, builds every edition, and runs every test: the Linux program's in
# build/, torvalen.exe's under Wine in build-win/, then the web edition's under node and in
# headless Chromium in build-web/. TORVALEN_BUILDS (see scripts/build.sh) narrows both.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
status=0
# Every tool that the suites call is here, from the package that the scripts name: said now,
# not after the long build.
/usr/bin/python3 tests/deps/check_tools.py --quiet . || status=1
scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)") || status=1
builds=${TORVALEN_BUILDS:-linux windows web}
if [[ " $builds " == *" windows "* ]]; then
  (cd build-win && ctest --output-on-failure -j"$(nproc)") || status=1
fi
if [[ " $builds " == *" web "* ]]; then
  (cd build-web && ctest --output-on-failure -j"$(nproc)") || status=1
fi
exit $status
