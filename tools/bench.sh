#!/usr/bin/env bash
# Builds the junk sweep benchmark and runs it under 32-bit Wine, in a prefix
# of its own.  Arguments go to the benchmark: --runs N, --no-large, --keep.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WYX_BUILD_DIR:-$root/build}
export WYX_BUILD_DIR=$build

# The build steps of tools/test.sh, for the one program.
"$root/tools/build.sh"
cmake -S "$root/tests" -B "$build/tests" -G Ninja \
    --toolchain "$root/cmake/i686-w64-mingw32-posix.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DWYX_DLL_DIR="$build/dll" >/dev/null
cmake --build "$build/tests" --target junk_sweep_bench

# Wine as tools/test.sh sets it up; no display is needed, nothing is shown.
export WINEPREFIX=$build/bench-prefix
export WINEARCH=win32
export WINEDEBUG=-all
"$root/tools/make-prefix.sh" "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p
wine wineboot >/dev/null 2>&1 </dev/null

wine "$build/tests/junk_sweep_bench.exe" "$@"
