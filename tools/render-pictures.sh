#!/usr/bin/env bash
# Renders what a person sees of the handlers to PNG files for review, in
# $WYX_BUILD_DIR/pictures (default build/pictures):
#
#   menu-folder-background.png   the menu of a folder's background: "Make Directory!"
#                                and "Remove Junk!" with their bitmaps
#   menu-song.png                the menu of two songs: "RO!" and "RW!" with their
#                                bitmaps, and the De3Dodazi submenu opened
#   make-directory.png           the dialog "Make a new directory", a name typed in
#   link-failures.png            the dialog "Error creating links" with three rows
#   settings-patterns.png        the settings program (wyxExtensions.exe): its junk patterns
#   settings-preview.png         its preview of a project folder, with sizes
#   settings-status.png          its status of the installation
#
# It registers the DLL in a Wine prefix of its own (build/pictures-prefix),
# lets the shell host pop the menus up and run the commands, and always runs
# under an Xvfb of its own, so that the pictures do not depend on a desktop.
# tools/screen_shot.cpp takes the pictures (the screen's device context
# copied into a bitmap); a few lines of Python turn them into PNG files,
# enlarged twice so that the 13-pixel menu bitmaps can be made out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/wine-session.sh"
without_address_randomization "$0" "$@"
build=${WYX_BUILD_DIR:-$root/build}
"$root/tools/build.sh"
# Wine's own fonts, for the glyphs of the caption buttons (Marlett).
if ! dpkg -s fonts-wine >/dev/null 2>&1; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO=sudo
    echo "installing: fonts-wine"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends fonts-wine >/dev/null ||
        echo "render-pictures: without fonts-wine the caption buttons show as letters" >&2
fi

pictures=$build/pictures
mkdir -p "$pictures"
rm -f "$pictures"/*.bmp "$pictures"/*.png
shot=$build/pictures-tools/screen_shot.exe
if [ ! -f "$shot" ] || [ "$root/tools/screen_shot.cpp" -nt "$shot" ] || \
       [ "$root/src/resources/resource_ids.h" -nt "$shot" ]; then
    mkdir -p "$(dirname "$shot")"
    i686-w64-mingw32-g++-win32 -O2 -Wall -Wextra -static -static-libgcc -static-libstdc++ \
        -I "$root/src/resources" -o "$shot" "$root/tools/screen_shot.cpp" -lgdi32 -luser32
fi

unset DISPLAY  # an Xvfb of our own, whatever display the caller has
private_home "$build/pictures-home"
wine_session "$build/pictures-prefix"
# Without a window manager Wine draws the windows' captions and frames itself;
# their buttons are glyphs of Marlett, which this Wine looks for in the prefix.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
[ ! -f /usr/share/wine/fonts/marlett.ttf ] || cp -u /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

samples=$WINEPREFIX/drive_c/wyx-pictures
rm -rf "$samples"
mkdir -p "$samples/Project" "$samples/Work" "$samples/Music/Everything" \
    "$samples/Music/Rock" "$samples/Music/Jazz" "$samples/Music/Pop" "$samples/Music/Soul"
cp "$build/dll/wyxExtensions.DLL" "$samples/"
for song in "Blue Train" "So What" "Take Five"; do
    printf '%s\n' "$song" > "$samples/Music/Everything/$song.mp3"
done
wine regsvr32 /s 'C:\wyx-pictures\wyxExtensions.DLL'
wine reg add 'HKCR\.mp3' /ve /d Winamp.File /f >/dev/null 2>&1

host() { timeout 60 wine "$build/dll/wyx_host.exe" "$@" >/dev/null; }
# picture NAME HOST-ARGUMENTS... -- SCREEN_SHOT-ARGUMENTS...: runs the host in
# the background, takes the picture while its window shows, waits for it.
picture() {
    local name=$1 arguments=() pid
    shift
    while [ "$1" != "--" ]; do arguments+=("$1"); shift; done
    shift
    host "${arguments[@]}" &
    pid=$!
    wine "$shot" "$@" "Z:$pictures/$name.bmp"
    wait "$pid" || { echo "render-pictures: the host did not end well for $name" >&2; exit 1; }
}

picture menu-folder-background --background --popup 'C:\wyx-pictures\Project' \
    -- --menus 1 --dismiss
picture menu-song --popup 'C:\wyx-pictures\Music\Everything\Blue Train.mp3' \
    'C:\wyx-pictures\Music\Everything\So What.mp3' -- --menus 2 --keys up,right --dismiss
picture make-directory --background --invoke 'Make Directory!' 'C:\wyx-pictures\Work' \
    -- --title 'Make a new directory' --type Reports --press 2
# The songs filed once, the second time every link exists already.
songs=('C:\wyx-pictures\Music\Everything\Blue Train.mp3' 'C:\wyx-pictures\Music\Everything\So What.mp3'
    'C:\wyx-pictures\Music\Everything\Take Five.mp3')
host --yes --invoke 'De3Dodazi/Rock' "${songs[@]}"
picture link-failures --invoke 'De3Dodazi/Rock' "${songs[@]}" -- --title 'Error creating links' --press 1

# The settings program's pages: the project's junk previewed (the folder
# field 300, the Preview button 302), each page reached by its tab.
for f in obj/Debug/main.obj src/main.cpp src/server_i.c src/dlldata.c src/bin/tool.exe Project.ncb Project.sln; do
    mkdir -p "$(dirname "$samples/Project/$f")"
    printf 'x%.0s' $(seq 1 $((${#f} * 40))) > "$samples/Project/$f"
done
settings_picture() {
    local name=$1 pid
    shift
    timeout 60 wine "$build/dll/wyxExtensions.exe" >/dev/null &
    pid=$!
    wine "$shot" --title 'wyxExtensions settings' "$@" --close "Z:$pictures/$name.bmp"
    wait "$pid" || { echo "render-pictures: the settings program did not end well for $name" >&2; exit 1; }
}
settings_picture settings-patterns
settings_picture settings-preview --tab 1 --set 300 'C:\wyx-pictures\Project' --click 302
settings_picture settings-status --tab 2

python3 - "$pictures" <<'EOF'
# 24-bit bottom-up .bmp files to PNG, each pixel made 2 by 2.
import os, struct, sys, zlib

SCALE = 2

def bmp_to_png(source, target):
    data = open(source, 'rb').read()
    offset, = struct.unpack_from('<I', data, 10)
    width, height, _, bits = struct.unpack_from('<iiHH', data, 18)
    assert data[:2] == b'BM' and bits == 24 and height > 0, source
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        bgr = data[offset + y * stride: offset + y * stride + width * 3]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        wide = bytearray()
        for x in range(width):
            wide += rgb[x * 3: x * 3 + 3] * SCALE
        rows += [b'\0' + bytes(wide)] * SCALE

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    header = struct.pack('>IIBBBBB', width * SCALE, height * SCALE, 8, 2, 0, 0, 0)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + \
        chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b'')
    open(target, 'wb').write(png)

folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    if name.endswith('.bmp'):
        source = os.path.join(folder, name)
        bmp_to_png(source, source[:-4] + '.png')
        os.remove(source)
        print('  ' + source[:-4] + '.png')
EOF
