#!/usr/bin/env bash
# Installs what is missing, builds both DLLs and their tests, and runs the
# whole suite twice under Wine (with Xvfb for windows): the 32-bit DLL in a
# 32-bit prefix (build/wineprefix), the 64-bit DLL in a 64-bit prefix
# (build/wineprefix64), where the 32-bit DLL is registered beside it for the
# side-by-side tests.  Each run ends with ctest's summary; the script fails
# when either run fails.  WYX_BITS="32" or "64" runs one of them only; extra
# arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/wine-session.sh"
without_address_randomization "$0" "$@"
build=${WYX_BUILD_DIR:-$root/build}
export WYX_BUILD_DIR=$build

"$root/tools/fuzz.sh"
"$root/tools/build-tests.sh"

# One run: a prefix of its own, and a home whose trash and settings are its.
run_suite() {
    local bits=$1 suffix
    shift
    suffix=${bits/32/}
    (
        private_home "$build/test-home$suffix"
        wine_session "$build/wineprefix$suffix" "$([ "$bits" = 64 ] && echo win64 || echo win32)"
        # Each run starts with an empty trash: no test sees another run's items.
        rm -rf "$XDG_DATA_HOME/Trash"
        # Drive J: is the tests' own scratch drive, for sweeps of a drive's root.
        rm -rf "$build/test-drive-j$suffix"
        mkdir -p "$build/test-drive-j$suffix"
        ln -sfn "$build/test-drive-j$suffix" "$WINEPREFIX/dosdevices/j:"

        echo "== the $bits-bit DLL in a $WINEARCH prefix"
        ctest --test-dir "$build/tests$suffix" --output-on-failure -j "$(nproc)" "$@"
    )
}

status=0
for bits in ${WYX_BITS:-32 64}; do
    run_suite "$bits" "$@" || status=1
done
exit $status
