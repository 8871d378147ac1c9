#!/usr/bin/env bash
# Builds a benchmark and runs it under Wine for each bitness: the 32-bit
# build in a 32-bit prefix of its own (build/bench-prefix), the 64-bit build
# in a 64-bit one (build/bench-prefix64).  Each prints its medians and ratios
# against a baseline measured in the same run, under a heading that names
# the bitness.  WYX_BITS="32" or "64" runs one of them only.
#
#     tools/bench.sh [--large]                            all four, --large to the junk sweep
#     tools/bench.sh junk [--runs N] [--large] [--keep]   the junk sweep
#     tools/bench.sh categories [--runs N]                the De3Dodazi handler
#     tools/bench.sh menus [--menus N]                    menu latency and the DLL's load
#     tools/bench.sh commands [--calls N]                 Windows 11's menu: GetState, GetTitle, GetIcon
#
# WYX_BENCH_PLAN=1 prints each benchmark's command line instead of running it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/wine-session.sh"
without_address_randomization "$0" "$@"
build=${WYX_BUILD_DIR:-$root/build}
export WYX_BUILD_DIR=$build

if [ $# -eq 0 ] || [ "$1" = --large ]; then
    [ $# -le 1 ] || { echo "usage: tools/bench.sh [--large]" >&2; exit 2; }
    for bench in junk categories menus commands; do
        if [ "$bench" = junk ]; then "$0" "$bench" "$@"; else "$0" "$bench"; fi
    done
    exit 0
fi

case "${1:-}" in
    junk) program=junk_sweep_bench ;;
    categories) program=category_bench ;;
    menus) program=menu_latency_bench ;;
    commands) program=command_bench ;;
    *) echo "usage: tools/bench.sh [--large] | tools/bench.sh junk|categories|menus|commands [options]" >&2; exit 2 ;;
esac
shift
if [ -n "${WYX_BENCH_PLAN:-}" ]; then
    echo "$program" "$@"
    exit 0
fi
"$root/tools/build-tests.sh" --target "$program"

for bits in ${WYX_BITS:-32 64}; do
    suffix=${bits/32/}
    cmake --build "$build/dll$suffix" --target null_handler empty
    (
        wine_session "$build/bench-prefix$suffix" "$([ "$bits" = 64 ] && echo win64 || echo win32)"
        echo "== $program, the $bits-bit build in a $WINEARCH prefix"
        wine "$build/tests$suffix/$program.exe" "$@"
    )
done
