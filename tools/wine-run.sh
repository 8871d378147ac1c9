#!/bin/sh
# Runs a Windows program under 32-bit Wine in the test prefix.
# WINEPREFIX must name a prefix made by tools/test.sh (or tools/make-prefix.sh).
: "${WINEPREFIX:?set WINEPREFIX to a 32-bit Wine prefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
