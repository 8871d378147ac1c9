#!/usr/bin/env bash
# Builds wyxExtensions.DLL (and the main job's programs) for both platforms
# from the same sources: the 32-bit DLL into build/dll, the 64-bit one into
# build/dll64; then the packages of Windows 11's shortcut menu into
# build/package (tools/make-packages.sh: signed with WYX_SIGN_COMMAND, or else
# with a throwaway certificate, and the signature checked); then the setup that
# carries the DLLs and the packages into build/installer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
build=${WYX_BUILD_DIR:-$root/build}
for tree in dll:i686 dll64:x86_64; do
    dir=$build/${tree%%:*}
    cmake -S "$root" -B "$dir" -G Ninja \
        --toolchain "$root/cmake/${tree##*:}-w64-mingw32-win32.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$dir"
    echo "built $dir/wyxExtensions.DLL"
done
if [ -n "${WYX_SIGN_COMMAND:-}" ]; then
    "$root/tools/make-packages.sh"
else
    "$root/tools/make-packages.sh" --test-certificate
fi
"$root/tools/package.sh"
