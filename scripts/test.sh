#!/usr/bin/env bash
# Builds what is missing, then runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

buildDir=${TALVANE_BUILD_DIR:-build}
jobs=${TALVANE_JOBS:-$(nproc)}

scripts/build.sh
ctest --test-dir "$buildDir" --output-on-failure -j "$jobs" --timeout 900
