#!/usr/bin/env bash
# Makes a 32-bit Wine prefix at $1 unless it is there already.
set -euo pipefail
prefix=$1
if [ -f "$prefix/system.reg" ] && [ -f "$prefix/.wyx-ready" ]; then
    exit 0
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
echo "making the Wine prefix $prefix"
WINEARCH=win32 WINEPREFIX="$prefix" WINEDEBUG=-all wineboot -i >/dev/null 2>&1
# A program that crashes ends at once instead of waiting in the debugger.
WINEPREFIX="$prefix" WINEDEBUG=-all wine reg add \
    'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f >/dev/null 2>&1
WINEPREFIX="$prefix" wineserver -w
touch "$prefix/.wyx-ready"
