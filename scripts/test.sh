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

# A fresh wine prefix each run, so nothing from an earlier run is read back; made before the
# tests so that wine's set-up messages stay out of their output.
rm -rf "$windowsBuildDir/wine-prefix"
"$windowsBuildDir/wine-run.sh" wineboot --init >/dev/null 2>&1 || true
ctest --test-dir "$windowsBuildDir" --output-on-failure -j "$jobs" --timeout 900 || status=1

exit $status
