#!/usr/bin/env bash
# Builds both DLLs and both tests trees (test programs and benchmarks) into
# $WYX_BUILD_DIR (default build/): build/tests for the 32-bit DLL, built with
# the i686 posix-thread-model compiler, and build/tests64 for the 64-bit one,
# built with the x86-64 one.  The native fuzzers of the plain rules are the
# same for both and run with the 32-bit tests only.  WYX_BITS="32" or "64"
# builds one tests tree only; extra arguments go to cmake --build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WYX_BUILD_DIR:-$root/build}
"$root/tools/build.sh"
for bits in ${WYX_BITS:-32 64}; do
    case $bits in
        32) tests=tests dll=dll other=dll64 cpu=i686 fuzz=$build/fuzz ;;
        64) tests=tests64 dll=dll64 other=dll cpu=x86_64 fuzz= ;;
        *) echo "build-tests: WYX_BITS holds $bits; 32 or 64" >&2; exit 2 ;;
    esac
    cmake -S "$root/tests" -B "$build/$tests" -G Ninja \
        --toolchain "$root/cmake/$cpu-w64-mingw32-posix.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DWYX_DLL_DIR="$build/$dll" -DWYX_OTHER_DLL_DIR="$build/$other" -DWYX_FUZZ_DIR="$fuzz" >/dev/null
    cmake --build "$build/$tests" "$@"
done
