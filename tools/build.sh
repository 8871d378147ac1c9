#!/usr/bin/env bash
# Builds wyxExtensions.DLL (and the main job's programs) into build/dll.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
build=${WYX_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build/dll" -G Ninja \
    --toolchain "$root/cmake/i686-w64-mingw32-win32.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/dll"
echo "built $build/dll/wyxExtensions.DLL"
