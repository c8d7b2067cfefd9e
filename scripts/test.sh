#!/usr/bin/env bash
# Builds what is missing, then runs every test through CTest: the Linux build's, then the
# Windows module's under wine.
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=${TALVANE_BUILD_DIR:-build}
windowsBuildDir=${TALVANE_WINDOWS_BUILD_DIR:-build-windows}
jobs=${TALVANE_JOBS:-$(nproc)}

scripts/build.sh

status=0
ctest --test-dir "$buildDir" --output-on-failure -j "$jobs" --timeout 900 || status=1

# A fresh wine prefix each run, so no state from an earlier run is read back.
rm -rf "$windowsBuildDir/wine-prefix"
ctest --test-dir "$windowsBuildDir" --output-on-failure -j "$jobs" --timeout 900 || status=1

exit $status
