#!/usr/bin/env bash
# Builds the DLL and the tests tree (test programs and benchmarks) into
# $WYX_BUILD_DIR (default build/); extra arguments go to cmake --build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WYX_BUILD_DIR:-$root/build}
"$root/tools/build.sh"
cmake -S "$root/tests" -B "$build/tests" -G Ninja \
    --toolchain "$root/cmake/i686-w64-mingw32-posix.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DWYX_DLL_DIR="$build/dll" -DWYX_FUZZ_DIR="$build/fuzz" >/dev/null
cmake --build "$build/tests" "$@"
