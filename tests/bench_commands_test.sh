#!/usr/bin/env bash
# The benchmark commands as the README gives them: with no argument all four
# benchmarks run, --large going to the junk sweep only; one benchmark by its
# name takes its own options; anything else is a usage error.
set -u
bench=$(cd "$(dirname "$0")/.." && pwd)/tools/bench.sh
export WYX_BENCH_PLAN=1
failed=0

expect() {  # expect EXIT "OUTPUT" ARGS...
    local exit=$1 output=$2
    shift 2
    local actual code
    actual=$("$bench" "$@" 2>/dev/null)
    code=$?
    if [ "$code" != "$exit" ] || [ "$actual" != "$output" ]; then
        printf 'tools/bench.sh %s: exit %s, printed\n%s\nexpected exit %s and\n%s\n' \
            "$*" "$code" "$actual" "$exit" "$output"
        failed=1
    fi
}

expect 0 $'junk_sweep_bench\ncategory_bench\nmenu_latency_bench\ncommand_bench'
expect 0 $'junk_sweep_bench --large\ncategory_bench\nmenu_latency_bench\ncommand_bench' --large
expect 0 'junk_sweep_bench --runs 3 --keep' junk --runs 3 --keep
expect 0 'category_bench --runs 3' categories --runs 3
expect 0 'menu_latency_bench --menus 50' menus --menus 50
expect 0 'command_bench --calls 200' commands --calls 200
expect 2 '' --bogus
expect 2 '' --large junk
expect 2 '' sweep
exit $failed
