#!/usr/bin/env bash
# Builds a benchmark and runs it under 32-bit Wine, in a prefix of its own
# (build/bench-prefix).  Each prints its medians and ratios against a
# baseline measured in the same run.
#
#     tools/bench.sh junk [--runs N] [--large] [--keep]   the junk sweep
#     tools/bench.sh categories [--runs N]                the De3Dodazi handler
#     tools/bench.sh menus [--menus N]                    menu latency and the DLL's load
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WYX_BUILD_DIR:-$root/build}
export WYX_BUILD_DIR=$build

case "${1:-}" in
    junk) program=junk_sweep_bench ;;
    categories) program=category_bench ;;
    menus) program=menu_latency_bench ;;
    *) echo "usage: tools/bench.sh junk|categories|menus [options]" >&2; exit 2 ;;
esac
shift
"$root/tools/build-tests.sh" --target "$program"
cmake --build "$build/dll" --target null_handler empty

source "$root/tools/wine-session.sh"
wine_session "$build/bench-prefix"
wine "$build/tests/$program.exe" "$@"
