#!/usr/bin/env bash
# Installs what is missing, builds the DLL and the tests, and runs every test
# under 32-bit Wine (with Xvfb for windows).  Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WYX_BUILD_DIR:-$root/build}
export WYX_BUILD_DIR=$build

"$root/tools/build.sh"
cmake -S "$root/tests" -B "$build/tests" -G Ninja \
    --toolchain "$root/cmake/i686-w64-mingw32-posix.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DWYX_DLL_DIR="$build/dll" >/dev/null
cmake --build "$build/tests"

# A prefix of the tests' own, and a home whose trash and settings are theirs.
export WINEPREFIX=$build/wineprefix
export WINEARCH=win32
export WINEDEBUG=-all
export HOME=$build/test-home
export XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$XDG_DATA_HOME"
"$root/tools/make-prefix.sh" "$WINEPREFIX"
# Drive J: is the tests' own scratch drive, for sweeps of a drive's root.
rm -rf "$build/test-drive-j"
mkdir -p "$build/test-drive-j"
ln -sfn "$build/test-drive-j" "$WINEPREFIX/dosdevices/j:"

xvfb_pid=""
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    display=90
    while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$display"
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
fi
wineserver -p
# Start Wine's own services now, apart from ctest: a service started by a test
# would inherit the test's output pipe and keep ctest waiting for its end.
wine wineboot >/dev/null 2>&1 </dev/null

ctest --test-dir "$build/tests" --output-on-failure -j "$(nproc)" "$@"
