#!/usr/bin/env bash
# Fresh Debian 12 machine to an installed plug-in: packages, Release builds of the Linux
# and Windows modules, and the Linux bundle copied to ~/.vst3 where Linux hosts look for it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

buildDir=${TALVANE_BUILD_DIR:-build}
bundle="$buildDir/TalvaneVesk_artefacts/Release/VST3/Talvane Vesk.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Talvane Vesk.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Talvane Vesk.vst3"

windowsBuildDir=${TALVANE_WINDOWS_BUILD_DIR:-build-windows}
echo "Windows module: $windowsBuildDir/TalvaneVesk_artefacts/Release/VST3/Talvane Vesk.vst3" \
    "(copy this folder to C:\\Program Files\\Common Files\\VST3 on a Windows machine)"
