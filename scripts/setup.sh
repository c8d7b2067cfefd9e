#!/usr/bin/env bash
# Fresh Debian 12 machine to an installed plug-in: the packages, a Release build of the Linux
# plug-in alone, and its bundle copied to ~/.vst3, where Linux hosts look for VST3 plug-ins.
# The tests, the benchmarks and the Windows module are built by scripts/test.sh when it runs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh TalvaneVesk_VST3

buildDir=${TALVANE_BUILD_DIR:-build}
bundle="$buildDir/TalvaneVesk_artefacts/Release/VST3/Talvane Vesk.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Talvane Vesk.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Talvane Vesk.vst3"
