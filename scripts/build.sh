#!/usr/bin/env bash
# Configures the Linux build in Release and builds it: with no arguments the plug-in, its tests
# and benchmarks, then the Windows module and its host-side tests (scripts/build-windows.sh); with
# target names, only those targets of the Linux build.
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=${TALVANE_BUILD_DIR:-build}
jobs=${TALVANE_JOBS:-$(nproc)}

cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release
if [ $# -gt 0 ]; then
    cmake --build "$buildDir" -j "$jobs" --target "$@"
    exit
fi
cmake --build "$buildDir" -j "$jobs"

TALVANE_JOBS=$jobs scripts/build-windows.sh
