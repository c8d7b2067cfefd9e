#!/usr/bin/env bash
# Configures and builds the plug-in, its tests and benchmarks in Release.
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=${TALVANE_BUILD_DIR:-build}
jobs=${TALVANE_JOBS:-$(nproc)}

cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$buildDir" -j "$jobs"
