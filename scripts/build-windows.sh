#!/usr/bin/env bash
# Cross-builds the Windows x64 module and its host-side tests in Release with mingw-w64.
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=${TALVANE_WINDOWS_BUILD_DIR:-build-windows}
jobs=${TALVANE_JOBS:-$(nproc)}

TALVANE_JOBS=$jobs cmake -S . -B "$buildDir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64Toolchain.cmake
cmake --build "$buildDir" -j "$jobs"
