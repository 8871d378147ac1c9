#!/usr/bin/env bash
# Every Windows program of the suite runs without address randomization
# (tools/wine-session.sh says why): Wine's own cmd.exe of the run's bitness,
# started through tools/wine-run.sh as ctest starts each test program, by a
# caller that runs so already (the suite) and by one that does not.  Each is
# found on the Linux side by its command line (a Windows program reading
# Z:\proc\self sees another process, not its own), and its personality must
# hold ADDR_NO_RANDOMIZE.  Runs inside tools/test.sh's session, which set
# WINEPREFIX.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
: "${WINEPREFIX:?run by tools/test.sh, in its Wine session}"
program=$WINEPREFIX/drive_c/windows/system32/cmd.exe
failed=0

# The Linux process whose program is $program and whose command line holds $1.
find_program() {
    local process argv
    for process in /proc/[0-9]*; do
        argv=$(tr '\0' '\n' 2>/dev/null <"$process/cmdline") || continue
        [[ $argv == *"$1"* ]] || continue
        [[ ${argv%%$'\n'*} == *cmd.exe ]] || continue
        echo "${process#/proc/}"
        return 0
    done
    return 1
}

# expect_unrandomized WHAT [LAUNCHER...]: starts the program, waiting on its
# standard input, through LAUNCHER and tools/wine-run.sh.
expect_unrandomized() {
    local what=$1 marker="wyx-rig-$$-$RANDOM" feed pid="" personality waits=0
    shift
    exec {feed}> >(exec "$@" "$root/tools/wine-run.sh" "$program" /c "set /p line=& rem $marker" >/dev/null 2>&1)
    local started=$!
    until pid=$(find_program "$marker"); do
        if [ $waits -ge 300 ] || ! kill -0 "$started" 2>/dev/null; then
            echo "$what: the program never showed up among the processes"
            failed=1
            exec {feed}>&-
            return
        fi
        sleep 0.1
        waits=$((waits + 1))
    done
    personality=$(cat "/proc/$pid/personality")
    if (( (0x$personality & 0x0040000) == 0 )); then
        echo "$what: process $pid runs with address randomization (personality $personality)"
        failed=1
    fi
    # Its input ends, and so does the program.
    exec {feed}>&-
    waits=0
    while kill -0 "$pid" 2>/dev/null && [ $waits -lt 300 ]; do
        sleep 0.1
        waits=$((waits + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "$what: process $pid did not end with its input"
        kill "$pid"
        failed=1
    fi
}

expect_unrandomized "started as ctest starts a test program"
# setarch without -R sets the personality back to the plain one.
expect_unrandomized "started by a caller with address randomization" setarch "$(uname -m)"
exit $failed
