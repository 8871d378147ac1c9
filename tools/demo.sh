#!/usr/bin/env bash
# The main job: builds wyxExtensions.DLL and shows its handlers at work under
# 32-bit Wine, in a Wine prefix kept for the demo (build/demo-prefix).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WYX_BUILD_DIR:-$root/build}
"$root/tools/build.sh"

export WINEPREFIX=$build/demo-prefix
export WINEARCH=win32
export WINEDEBUG=-all
"$root/tools/make-prefix.sh" "$WINEPREFIX"

dll=$(winepath -w "$build/dll/wyxExtensions.DLL" 2>/dev/null)
samples=$WINEPREFIX/drive_c/wyx-demo
rm -rf "$samples"
mkdir -p "$samples"
printf 'notes\n' > "$samples/notes.txt"
printf 'draft\n' > "$samples/draft.txt"

echo
echo "== ToggleReadonly: \"RO!\" then \"RW!\" on two selected files"
wine "$build/dll/readonly_demo.exe" "$dll" 'C:\wyx-demo\notes.txt' 'C:\wyx-demo\draft.txt'
wineserver -w
