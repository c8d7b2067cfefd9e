#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source
    libexpat1-dev
    libgtest-dev googletest libbenchmark-dev
    xvfb x11-utils xauth
    # The host-side window tests drive the pointer and read the screen on their X server.
    libx11-dev libxtst-dev
    # The Windows module: mingw-w64 cross compilers, zlib for them, the tools that unpack
    # Debian's libpng and libjpeg sources, and wine to run its tests.
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev libz-mingw-w64-dev dpkg-dev xz-utils
    wine wine64
)

sudo_if_needed() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The Windows build compiles libpng and libjpeg from Debian's own source packages, so apt
# needs source entries for the same mirror as the binary ones.
add_source_entries() {
    if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return
    fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            sudo_if_needed tee /etc/apt/sources.list.d/talvane-deb-src.sources >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            sudo_if_needed tee /etc/apt/sources.list.d/talvane-deb-src.list >/dev/null
    fi
}

add_source_entries
sudo_if_needed apt-get update -qq
sudo_if_needed env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${packages[@]}"
