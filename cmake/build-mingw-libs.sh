#!/usr/bin/env bash
# Builds static mingw-w64 copies of libpng, libjpeg and expat from Debian's own source packages.
#
# Debian's JUCE leaves out its bundled image libraries and uses the system's, the preset and state
# readers use expat, and Debian ships zlib for mingw-w64 but none of these three. apt checks the
# downloads against the signed source index, so nothing unverified is compiled.
#
# usage: build-mingw-libs.sh <work dir> <install prefix> <toolchain file> <jobs>
set -euo pipefail

workDir=$1
prefix=$2
toolchain=$3
jobs=$4

mkdir -p "$workDir" "$prefix/include" "$prefix/lib"
workDir=$(cd "$workDir" && pwd)
prefix=$(cd "$prefix" && pwd)

# Unpacks the newest version of a Debian source package that the mirror serves, with
# Debian's patches applied, into $workDir/<package>.
fetchSource() {
    local package=$1
    local sourceDir=$workDir/$package
    [ -f "$sourceDir/.debian-version" ] && return 0

    local downloads=$workDir/downloads
    mkdir -p "$downloads"
    local versions
    versions=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -Vru)
    if [ -z "$versions" ]; then
        echo "No source package $package: add a deb-src entry (scripts/install-deps.sh does)" >&2
        return 1
    fi
    # A mirror may list a version whose files it does not serve: take the newest it does.
    local version
    for version in $versions; do
        if (cd "$downloads" && apt-get source --download-only -qq "$package=$version" \
            >"$downloads/$package-apt.log" 2>&1); then
            rm -rf "$sourceDir"
            # The .dsc's signature needs Debian's keyring; apt has checked the files already.
            if ! dpkg-source -x "$downloads/${package}_${version#*:}.dsc" "$sourceDir" \
                >"$downloads/$package.log" 2>&1; then
                cat "$downloads/$package.log" >&2
                return 1
            fi
            echo "$package $version" >"$sourceDir/.debian-version"
            return 0
        fi
    done
    cat "$downloads/$package-apt.log" >&2
    echo "Could not download any version of the source package $package" >&2
    return 1
}

# Builds one target of a package's CMake project, which lies in <package>[/<folder>], into
# $workDir/build-<package>.
configureAndBuild() {
    local source=$1 target=$2
    shift 2
    local name=${source%%/*}
    rm -rf "$workDir/build-$name"
    cmake -S "$workDir/$source" -B "$workDir/build-$name" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
    cmake --build "$workDir/build-$name" --target "$target" -j "$jobs" >/dev/null
}

fetchSource libjpeg-turbo
fetchSource libpng1.6
fetchSource expat

# libjpeg: the library alone, without the SIMD code (that needs nasm; JUCE decodes the odd
# image, nothing hot).
configureAndBuild libjpeg-turbo jpeg-static -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
jpegBuild=$workDir/build-libjpeg-turbo
cp "$jpegBuild/libjpeg.a" "$prefix/lib/"
cp "$workDir/libjpeg-turbo/"{jpeglib.h,jmorecfg.h,jerror.h,jpegint.h} "$jpegBuild/jconfig.h" \
    "$prefix/include/"
# JUCE includes jpeglib.h inside a namespace of its own and names that namespace's
# `boolean`. The Windows jconfig.h leaves the typedef out once <windows.h> has declared a
# global one, so declare it unconditionally (the same type, so the same ABI).
sed -i 's/^#ifndef __RPCNDR_H__.*/#if 1/' "$prefix/include/jconfig.h"
grep -q '^#if 1' "$prefix/include/jconfig.h"

# libpng, against Debian's mingw zlib.
configureAndBuild libpng1.6 png_static -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF
pngBuild=$workDir/build-libpng1.6
cp "$pngBuild"/libpng16*.a "$prefix/lib/libpng16.a"
cp "$workDir/libpng1.6/"{png.h,pngconf.h} "$pngBuild/pnglibconf.h" "$prefix/include/"

# expat, the library alone (Debian's source holds the project in expat/). Without DTD support: our
# readers refuse every document type declaration, and Debian's patches test XML_DTD as a number,
# which the CMake build defines empty. Its headers declare the functions for a DLL unless
# XML_STATIC is set, which the build that links it does.
configureAndBuild expat/expat expat -DEXPAT_SHARED_LIBS=OFF -DEXPAT_DTD=OFF -DEXPAT_BUILD_TOOLS=OFF \
    -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF \
    -DEXPAT_BUILD_PKGCONFIG=OFF
cp "$workDir/build-expat/libexpat.a" "$prefix/lib/"
cp "$workDir/expat/expat/lib/"{expat.h,expat_external.h} "$prefix/include/"

cat "$workDir"/*/.debian-version >"$prefix/debian-sources.txt"
