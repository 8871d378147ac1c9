#!/usr/bin/env bash
# Runs a Windows program in a Wine prefix made fresh for the run and removed
# after it, with a Wine server of its own:
#     fresh_prefix.sh PREFIX ARCH PROGRAM [ARGUMENTS]
# ARCH is win32 or win64.  The program sees the prefix as tools/make-prefix.sh
# makes it, before anything else ran in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/wine-session.sh"
without_address_randomization "$0" "$@"
prefix=$1
arch=$2
shift 2
rm -rf "$prefix"
"$root/tools/make-prefix.sh" "$prefix" "$arch" >/dev/null
export WINEPREFIX=$prefix WINEARCH=$arch
end() {
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap end EXIT
wineserver -p
wine wineboot </dev/null >/dev/null 2>&1
# Wine's menu builder copies each Start-menu shortcut into the Unix desktop's
# menus and records the copies in the registry: Windows does neither.
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f </dev/null >/dev/null 2>&1
"$root/tools/wine-run.sh" "$@"
