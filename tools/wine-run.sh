#!/bin/sh
# Runs a Windows program under Wine in the test prefix, 32-bit or 64-bit.
# WINEPREFIX must name a prefix made by tools/test.sh (or tools/make-prefix.sh);
# the prefix decides which programs it runs.
: "${WINEPREFIX:?set WINEPREFIX to a Wine prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
