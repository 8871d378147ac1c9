#!/usr/bin/env bash
# The main job: builds wyxExtensions.DLL and shows its handlers at work under
# 32-bit Wine, in a Wine prefix kept for the demo (build/demo-prefix).  It
# runs unattended: the shell's confirmations are answered with Yes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WYX_BUILD_DIR:-$root/build}
"$root/tools/build.sh"

# The demo's trash, like its prefix, is its own.
export HOME=$build/demo-home
export XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$XDG_DATA_HOME"
source "$root/tools/wine-session.sh"
wine_session "$build/demo-prefix"

demo() { wine "$build/dll/wyx_demo.exe" 'C:\wyx-demo\wyxExtensions.DLL' "$@"; }
samples=$WINEPREFIX/drive_c/wyx-demo
rm -rf "$samples"
mkdir -p "$samples"
cp "$build/dll/wyxExtensions.DLL" "$samples/"

echo
echo "== ToggleReadonly: \"RO!\" then \"RW!\" on two selected files"
printf 'notes\n' > "$samples/notes.txt"
printf 'draft\n' > "$samples/draft.txt"
demo readonly 'C:\wyx-demo\notes.txt' 'C:\wyx-demo\draft.txt'

echo
echo "== RemoveJunk: \"Remove Junk!\" on the background of a project folder"
echo "   (the junk patterns as registration writes them: directories obj;bin,"
echo "    files dlldata.c;*.ncb;*.plg;*.suo;*_i.c;*_p.c)"
wine reg add 'HKCU\Software\WYX\WYX Extensions\RemoveJunk' /v Directories /t REG_SZ /d 'obj;bin' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\WYX\WYX Extensions\RemoveJunk' /v Files /t REG_SZ \
    /d 'dlldata.c;*.ncb;*.plg;*.suo;*_i.c;*_p.c' /f >/dev/null 2>&1
project=$samples/Project
mkdir -p "$project/obj/Debug" "$project/src/bin" "$project/src/Release"
for f in obj/Debug/main.obj src/main.cpp src/server_i.c src/server_p.c src/dlldata.c \
        src/bin/tool.exe src/Release/app.exe Project.ncb Project.suo Project.sln readme.txt; do
    printf 'x\n' > "$project/$f"
done
demo junk 'C:\wyx-demo\Project'
echo "  in the trash:"
ls -1 "$XDG_DATA_HOME/Trash/files" 2>/dev/null | sed 's/^/    /'
rm -rf "$XDG_DATA_HOME/Trash"

echo
echo "== De3Dodazi: two songs of a library filed into the category Rock, then again"
echo "   (the second time both links exist already and the dialog lists them)"
library=$samples/Music
mkdir -p "$library/Everything" "$library/Rock" "$library/Jazz" "$library/Pop"
printf 'song one\n' > "$library/Everything/One.mp3"
printf 'song two\n' > "$library/Everything/Two.mp3"
for round in 1 2; do
    demo category Rock 'C:\wyx-demo\Music\Everything\One.mp3' 'C:\wyx-demo\Music\Everything\Two.mp3'
done
echo "  the category Rock holds:"
ls -l "$library/Rock" | tail -n +2 | sed 's/^/    /'

echo
echo "== MakeDir: \"Make Directory!\" on the background of a folder, the name typed"
echo "   into the dialog; then the same name again, which the message box reports"
mkdir -p "$samples/Work"
demo makedir 'C:\wyx-demo\Work' Reports
demo makedir 'C:\wyx-demo\Work' Reports
