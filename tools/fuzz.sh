#!/usr/bin/env bash
# Builds the fuzzers of the plain rules natively with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) into $WYX_BUILD_DIR/fuzz and,
# given a number of seconds, runs each that long: tools/fuzz.sh 600
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WYX_BUILD_DIR:-$root/build}
"$root/tools/install-deps.sh"
cmake -S "$root/fuzz" -B "$build/fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build/fuzz"
if [ $# -gt 0 ]; then
    mkdir -p "$build/fuzz/corpus"
    for fuzzer in fuzz_junk_patterns fuzz_pattern_list fuzz_category_rules fuzz_placement fuzz_utf16 fuzz_registry_script fuzz_paths fuzz_selection_rules; do
        mkdir -p "$build/fuzz/corpus/$fuzzer"
        echo "== $fuzzer for $1 s"
        "$build/fuzz/$fuzzer" -max_total_time="$1" -print_final_stats=1 "$build/fuzz/corpus/$fuzzer" 2>&1 | tail -n 3
    done
fi
