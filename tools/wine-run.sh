#!/usr/bin/env bash
# Runs a Windows program under Wine in the test prefix, 32-bit or 64-bit,
# without address randomization (tools/wine-session.sh says why).
# WINEPREFIX must name a prefix made by tools/test.sh (or tools/make-prefix.sh);
# the prefix decides which programs it runs.  A 64-bit program goes straight
# to Wine's 64-bit loader: `wine` is the 32-bit one where both are installed,
# and starts a 64-bit program by way of start.exe, one process more.
# Wine's errors stay on: a start that fails before the program runs says why
# ("failed to map the shared user data", a DLL that is missing).
: "${WINEPREFIX:?set WINEPREFIX to a Wine prefix}"
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh"
without_address_randomization "$0" "$@"

# The machine a PE file is built for, as four hex digits (8664 for x86-64).
pe_machine() {
    local offset
    offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
    [ -n "$offset" ] || return 0
    od -An -tx2 -j$((offset + 4)) -N2 "$1" 2>/dev/null | tr -d ' '
}

if [ "$(pe_machine "$1")" = 8664 ]; then
    for loader in "$(command -v wine64)" /usr/lib/wine/wine64; do
        [ -n "$loader" ] && [ -x "$loader" ] && exec "$loader" "$@"
    done
fi
exec wine "$@"
