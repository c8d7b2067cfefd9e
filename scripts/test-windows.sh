#!/usr/bin/env bash
# Runs the Windows module's tests under wine, in a fresh wine prefix, on an X server of their own:
# the host-side editor test opens the plug-in's window, which wine draws there.
set -euo pipefail
cd "$(dirname "$0")/.."

windowsBuildDir=${TALVANE_WINDOWS_BUILD_DIR:-build-windows}
jobs=${TALVANE_JOBS:-$(nproc)}

if [ -z "${TALVANE_WINDOWS_TESTS_ON_XVFB:-}" ]; then
    exec env TALVANE_WINDOWS_TESTS_ON_XVFB=1 \
        xvfb-run -a -s "-screen 0 2560x1700x24 -nolisten tcp -noreset" "$0" "$@"
fi

# A fresh wine prefix each run, so nothing from an earlier run is read back; made before the tests
# so that wine's set-up messages stay out of their output.
prefix=${TALVANE_WINEPREFIX:-$(cd "$windowsBuildDir" && pwd)/wine-prefix}
rm -rf "$prefix"
"$windowsBuildDir/wine-run.sh" wineboot --init >/dev/null 2>&1 || true
# wineboot returns while the prefix's set-up processes still run: the tests start once they are
# done, on one server that stays up through the run, so that no test meets a server on its way out.
# Its system processes are started here, with no output of their own, rather than by whichever
# test comes first, whose output they would hold open.
WINEPREFIX=$prefix /usr/lib/wine/wineserver -w || true
WINEPREFIX=$prefix /usr/lib/wine/wineserver -p || true
"$windowsBuildDir/wine-run.sh" wineboot >/dev/null 2>&1 </dev/null || true
status=0
ctest --test-dir "$windowsBuildDir" --output-on-failure -j "$jobs" --timeout 900 "$@" || status=1
# Wine's server and desktop outlive the tests; they go before the X server does.
WINEPREFIX=$prefix /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
exit $status
