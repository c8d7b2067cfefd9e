#!/usr/bin/env bash
# Configures and builds the plug-in, its tests and benchmarks in Release, then the Windows
# module and its host-side tests (scripts/build-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=${TALVANE_BUILD_DIR:-build}
jobs=${TALVANE_JOBS:-$(nproc)}

cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$buildDir" -j "$jobs"

TALVANE_JOBS=$jobs scripts/build-windows.sh
