#!/usr/bin/env bash
# The main job: builds wyxExtensions.DLL and the shell host for both
# bitnesses and the setup that carries both DLLs, installs through the setup
# (silently, as an administrator deploys it) in a 64-bit Wine prefix kept
# for the demo (build/demo-prefix), which puts each DLL in its Program Files
# folder and registers it with the regsvr32 of its bitness; makes sample
# folders there and lets the 64-bit host (playing 64-bit Explorer) show
# every menu and run each command, printing what changed on disk after each
# step; the 32-bit host (a 32-bit program's file dialog) shows one menu too.
# Each step then shows Windows 11's own menu of the same selection, as the
# packages built into build/package offer it with the install folder as
# their external location, and runs the command through it too.
# The settings program that the setup installed beside the DLL shows the
# junk patterns as "Remove Junk!" reads them, its preview of the project
# folder (with sizes) before the command runs, and the installation's status.
# At the end it uninstalls through the entry's uninstall command.
#
#     tools/demo.sh                  unattended: the setup silent, confirmations
#                                    answered with Yes, the new directory's name typed in
#     tools/demo.sh --interactive    the setup's pages and the dialogs wait for you
#                                    (needs a display)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/wine-session.sh"
without_address_randomization "$0" "$@"
build=${WYX_BUILD_DIR:-$root/build}
interactive=false
[ "${1:-}" = "--interactive" ] && interactive=true
if $interactive && [ -z "${DISPLAY:-}" ]; then
    echo "demo: --interactive needs a display (DISPLAY is not set)" >&2
    exit 2
fi
"$root/tools/build.sh"

# The demo's trash, like its prefix, is its own.
private_home "$build/demo-home"
wine_session "$build/demo-prefix" win64

samples=$WINEPREFIX/drive_c/wyx-demo
rm -rf "$samples" "$XDG_DATA_HOME/Trash"
mkdir -p "$samples"
setup=$(ls "$build"/installer/wyxExtensions-*-setup.exe)
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\wyxExtensions'

step() { printf '\n== %s\n' "$*"; }
host() {
    if $interactive; then
        wine "$build/dll64/wyx_host.exe" "$@"
    else
        wine "$build/dll64/wyx_host.exe" --yes "$@"
    fi
}
tree() { (cd "$1" && find . -mindepth 1 | sort | sed 's|^\./|    |'); }
# Windows 11's menu: the built packages' commands, served from the install folder.
packages=$(winepath -w "$build/package")
modern() {
    echo "  Windows 11's menu of the same selection, and the command through it:"
    host --menu modern --packages "$packages" --external-location 'C:\Program Files\wyxExtensions' "$@"
}

step "Installing with the setup: $(basename "$setup")"
# A command file runs what an administrator types, and reads the exit code
# inside Windows (the Unix side would see it modulo 256).
run_cmd() {
    printf '%s\r\n@echo   exit code %%ERRORLEVEL%%\r\n' "$1" > "$samples/run.cmd"
    echo "  $1"
    wine cmd /c 'C:\wyx-demo\run.cmd' 2>/dev/null | tr -d '\r' | grep '^  exit code'
}
if $interactive; then
    run_cmd "\"$(winepath -w "$setup")\""
else
    run_cmd "\"$(winepath -w "$setup")\" /S"
fi
echo "  the Add/Remove Programs entry:"
wine reg query "$entry" /reg:64 2>/dev/null | tr -d '\r' | grep REG_ | sed 's/^ */    /'
for dir in "Program Files" "Program Files (x86)"; do
    echo "  C:\\$dir\\wyxExtensions holds: $(ls "$WINEPREFIX/drive_c/$dir/wyxExtensions" | tr '\n' ' ')"
done
shortcut() { (cd "$WINEPREFIX/drive_c" && find . -name 'wyxExtensions settings.lnk' | sed 's|^\./|C:\\|; s|/|\\|g'); }
echo "  the Start menu's shortcut, for all users: $(shortcut)"
echo "  the MakeDir class in each registry view:"
for view in 64 32; do
    printf '    %s-bit view: ' $view
    wine reg query 'HKCR\CLSID\{61F2B4EB-4FA0-41ce-8FA0-9D9AD6E1A152}\InprocServer32' /ve /reg:$view 2>/dev/null |
        tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'
done
echo "  the handler keys, one for both views:"
for type in '*' Folder 'Directory\Background' Winamp.File; do
    wine reg query "HKCR\\$type\\ShellEx\\ContextMenuHandlers" /s /reg:64 2>/dev/null | tr -d '\r' | grep -v '^$' | sed 's/^/    /'
done
# As a media player would: .mp3 files are of the type Winamp.File.
wine reg add 'HKCR\.mp3' /ve /d Winamp.File /f >/dev/null 2>&1

step "ToggleReadonly: \"RO!\" and \"RW!\" on a file"
printf 'notes\n' > "$samples/notes.txt"
host --invoke 'RO!' 'C:\wyx-demo\notes.txt'
wine cmd /c attrib 'C:\wyx-demo\notes.txt' 2>/dev/null | sed 's/^/    /'
host --invoke 'RW!' 'C:\wyx-demo\notes.txt' | tail -n 1
wine cmd /c attrib 'C:\wyx-demo\notes.txt' 2>/dev/null | sed 's/^/    /'
modern --invoke 'RO!/RW!/RO!' 'C:\wyx-demo\notes.txt'
wine cmd /c attrib 'C:\wyx-demo\notes.txt' 2>/dev/null | sed 's/^/    /'
host --menu modern --packages "$packages" --external-location 'C:\Program Files\wyxExtensions' \
    --invoke 'RO!/RW!/RW!' 'C:\wyx-demo\notes.txt' | tail -n 1
wine cmd /c attrib 'C:\wyx-demo\notes.txt' 2>/dev/null | sed 's/^/    /'

step "RemoveJunk: \"Remove Junk!\" on the background of a project folder"
project=$samples/Project
make_project() {
    mkdir -p "$project/obj/Debug" "$project/src/bin" "$project/src/Release"
    for f in obj/Debug/main.obj src/main.cpp src/server_i.c src/server_p.c src/dlldata.c \
            src/bin/tool.exe src/Release/app.exe Project.ncb Project.suo Project.sln readme.txt; do
        printf 'x\n' > "$project/$f"
    done
}
make_project
echo "  before:"; tree "$project"
# The settings program as the setup installed it, for Explorer's bitness.
settings='C:\Program Files\wyxExtensions\wyxExtensions.exe'
echo "  the settings program's junk patterns (wyxExtensions.exe /patterns):"
wine "$settings" /patterns | tr -d '\r' | sed 's/^/    /'
echo "  its preview of what \"Remove Junk!\" will send (wyxExtensions.exe /preview FOLDER: kind, bytes, files, pattern, path):"
wine "$settings" /preview 'C:\wyx-demo\Project' | tr -d '\r' | sed 's/^/    /'
host --background --invoke 'Remove Junk!' 'C:\wyx-demo\Project'
echo "  after:"; tree "$project"
echo "  in the trash:"; ls -1 "$XDG_DATA_HOME/Trash/files" 2>/dev/null | sed 's/^/    /'
echo "  the junk made again, and swept from Windows 11's menu:"
rm -rf "$XDG_DATA_HOME/Trash"
make_project
modern --background --invoke 'Remove Junk!' 'C:\wyx-demo\Project'
echo "  after:"; tree "$project"
echo "  in the trash:"; ls -1 "$XDG_DATA_HOME/Trash/files" 2>/dev/null | sed 's/^/    /'

step "De3Dodazi: two songs filed into the category Rock, then again (the links exist: the dialog lists them); through Windows 11's menu into Jazz"
library=$samples/Music
mkdir -p "$library/Everything" "$library/Rock" "$library/Jazz" "$library/Pop"
printf 'song one\n' > "$library/Everything/One.mp3"
printf 'song two\n' > "$library/Everything/Two.mp3"
for round in 1 2; do
    host --invoke 'De3Dodazi/Rock' 'C:\wyx-demo\Music\Everything\One.mp3' 'C:\wyx-demo\Music\Everything\Two.mp3'
done
echo "  Rock holds (with the number of names of each file):"
(cd "$library/Rock" && stat -c '    %n  %h names' *)
for round in 1 2; do
    modern --invoke 'De3Dodazi/Jazz' 'C:\wyx-demo\Music\Everything\One.mp3' 'C:\wyx-demo\Music\Everything\Two.mp3'
done
echo "  Jazz holds (with the number of names of each file):"
(cd "$library/Jazz" && stat -c '    %n  %h names' *)

step "MakeDir: \"Make Directory!\" on the background of a folder"
mkdir -p "$samples/Work"
if $interactive; then
    host --background --invoke 'Make Directory!' 'C:\wyx-demo\Work'
else
    host --background --invoke 'Make Directory!' --name Reports 'C:\wyx-demo\Work'
    echo "  the same name again: the message box reports it"
    host --background --invoke 'Make Directory!' --name Reports 'C:\wyx-demo\Work' | tail -n 4
fi
if $interactive; then
    modern --background --invoke 'Make Directory!' 'C:\wyx-demo\Work'
else
    modern --background --invoke 'Make Directory!' --name Plans 'C:\wyx-demo\Work'
fi
echo "  Work holds:"; tree "$samples/Work"

step "The 32-bit host (a 32-bit program's file dialog) finds the 32-bit DLL through its own view"
wine "$build/dll/wyx_host.exe" 'C:\wyx-demo\Work'

step "Why a menu item would be missing: the settings program's status (wyxExtensions.exe /status)"
wine "$settings" /status | tr -d '\r' | sed 's/^/    /'

if $interactive; then
    step "Your turn: the menu of the project folder's background pops up"
    host --background --popup 'C:\wyx-demo\Project'
    step "Your turn again: Windows 11's menu of the same background pops up"
    host --menu modern --packages "$packages" --external-location 'C:\Program Files\wyxExtensions' \
        --background --popup 'C:\wyx-demo\Project'
fi

if $interactive; then
    step "Uninstalling, as Apps and Features does, with the entry's uninstall command"
    command=$(wine reg query "$entry" /v UninstallString /reg:64 2>/dev/null | tr -d '\r' | sed -n 's/^ *UninstallString *REG_SZ *//p')
else
    step "Uninstalling silently, with the entry's quiet uninstall command"
    command=$(wine reg query "$entry" /v QuietUninstallString /reg:64 2>/dev/null | tr -d '\r' | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
fi
run_cmd "$command"
sleep 1  # the uninstaller's own file goes just after it ends
for dir in "Program Files" "Program Files (x86)"; do
    if [ -e "$WINEPREFIX/drive_c/$dir/wyxExtensions" ]; then
        echo "  C:\\$dir\\wyxExtensions is still there"
    else
        echo "  C:\\$dir\\wyxExtensions is gone"
    fi
done
printf '  the Start menu'"'"'s shortcut: '
[ -z "$(shortcut)" ] && echo "gone" || echo "still there"
printf '  the MakeDir class in the 64-bit view: '
wine reg query 'HKCR\CLSID\{61F2B4EB-4FA0-41ce-8FA0-9D9AD6E1A152}' /reg:64 >/dev/null 2>&1 && echo "still registered" || echo "gone"
printf '  the Add/Remove Programs entry: '
wine reg query "$entry" /reg:64 >/dev/null 2>&1 && echo "still there" || echo "gone"
