#!/usr/bin/env bash
# Installs what is missing, builds every edition, and runs every test: the Linux program's in
# build/, torvalen.exe's under Wine in build-win/, then the web edition's under node and in
# headless Chromium in build-web/. TORVALEN_BUILDS (see scripts/build.sh) narrows both.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
status=0
(cd build && ctest --output-on-failure -j"$(nproc)") || status=1
builds=${TORVALEN_BUILDS:-linux windows web}
if [[ " $builds " == *" windows "* ]]; then
  (cd build-win && ctest --output-on-failure -j"$(nproc)") || status=1
fi
if [[ " $builds " == *" web "* ]]; then
  (cd build-web && ctest --output-on-failure -j"$(nproc)") || status=1
fi
exit $status
