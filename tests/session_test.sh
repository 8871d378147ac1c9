#!/usr/bin/env bash
# A Wine session that cannot start stops with a message that says why, and
# leaves what is already running alone: a second session on the prefix of
# this run (whose Wine server is up) and one with a DISPLAY where no X server
# answers.  Runs inside tools/test.sh's session, which set WINEPREFIX.
set -u
session=$(cd "$(dirname "$0")/.." && pwd)/tools/wine-session.sh
: "${WINEPREFIX:?run by tools/test.sh, in its Wine session}"
failed=0

expect_stop() {  # expect_stop WHAT DISPLAY TEXT...: the session stops, saying each TEXT
    local what=$1 display=$2 said code text
    shift 2
    said=$(DISPLAY=$display bash -c 'set -euo pipefail; source "$1"; wine_session "$2" "$3"; echo "the session started"' \
        session_test "$session" "$WINEPREFIX" "$WINEARCH" 2>&1)
    code=$?
    for text in "$@"; do
        if [ $code -ne 1 ] || [[ $said != *"$text"* ]]; then
            printf '%s: exit %s, said\n%s\nexpected exit 1 and a message with\n%s\n' "$what" "$code" "$said" "$text"
            failed=1
        fi
    done
}

expect_stop "a second session on this run's prefix" "$DISPLAY" \
    "a Wine server is still running for the prefix $WINEPREFIX" "WINEPREFIX=$WINEPREFIX wineserver -k"

display=600
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
expect_stop "a DISPLAY with no X server" ":$display" "DISPLAY is :$display, but no X server answers there"

# The run's own server is still up: a second one for the prefix cannot start.
code=0
wineserver -p || code=$?
if [ $code -ne 2 ]; then
    echo "the Wine server of this run's prefix is gone (wineserver -p ended with $code)"
    failed=1
fi
exit $failed
