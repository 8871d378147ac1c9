#!/usr/bin/env bash
# Makes a Wine prefix at $1 unless it is there already: 32-bit (win32, the
# default) or 64-bit (win64) as $2 says.
set -euo pipefail
source "$(dirname "$0")/wine-session.sh"
without_address_randomization "$0" "$@"
prefix=$1
arch=${2:-win32}
if [ -f "$prefix/system.reg" ] && [ -f "$prefix/.wyx-ready" ] && [ "$(cat "$prefix/.wyx-ready")" = "$arch" ]; then
    exit 0
fi
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")  # Wine wants it absolute
echo "making the $arch Wine prefix $prefix"
if ! WINEARCH=$arch WINEPREFIX="$prefix" WINEDEBUG=-all wineboot -i >/dev/null 2>&1; then
    echo "make-prefix: wineboot could not make the $arch Wine prefix $prefix" >&2
    exit 1
fi
# A program that crashes ends at once instead of waiting in the debugger
# (in a 64-bit prefix, in both registry views).
for view in 32 64; do
    [ "$arch" = win64 ] || [ $view = 32 ] || continue
    WINEPREFIX="$prefix" WINEDEBUG=-all wine reg add \
        'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f /reg:$view >/dev/null 2>&1
done
WINEPREFIX="$prefix" wineserver -w
echo "$arch" > "$prefix/.wyx-ready"
