#!/usr/bin/env bash
# Builds what is missing, then runs every test through CTest: the Linux build's, then the
# Windows module's under wine.
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=${TALVANE_BUILD_DIR:-build}
jobs=${TALVANE_JOBS:-$(nproc)}

scripts/build.sh

status=0
ctest --test-dir "$buildDir" --output-on-failure -j "$jobs" --timeout 900 || status=1

TALVANE_JOBS=$jobs scripts/test-windows.sh || status=1

exit $status
