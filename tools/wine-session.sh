# Sourced by the scripts that run Windows programs: wine_session PREFIX [ARCH]
# makes (or reuses) the Wine prefix, 32-bit (win32, the default) or 64-bit
# (win64), starts Xvfb when there is no display,
# keeps the Wine server up, starts Wine's own services and holds the desktop,
# and ends it all when the calling script exits.

_wine_session_end() {
    wineserver -k 2>/dev/null || true
    [ -z "${_wine_session_xvfb:-}" ] || kill "$_wine_session_xvfb" 2>/dev/null || true
}

# A home of the run's own: the shell's trash ($XDG_DATA_HOME/Trash) and
# settings land there, never in a real user's.
private_home() {
    export HOME=$1
    export XDG_DATA_HOME=$HOME/.local/share
    mkdir -p "$XDG_DATA_HOME"
}

wine_session() {
    local tools
    tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    export WINEPREFIX=$1
    export WINEARCH=${2:-win32}
    export WINEDEBUG=${WINEDEBUG:--all}
    "$tools/make-prefix.sh" "$WINEPREFIX" "$WINEARCH"

    _wine_session_xvfb=""
    trap _wine_session_end EXIT
    if [ -z "${DISPLAY:-}" ]; then
        local display=90
        while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
            display=$((display + 1))
        done
        Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        _wine_session_xvfb=$!
        export DISPLAY=":$display"
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$display" ] && break
            sleep 0.1
        done
    fi
    wineserver -p
    # Start Wine's own services now: a service started by a program whose
    # output is a pipe (ctest's, say) would inherit the pipe and keep the
    # reader waiting for its end.
    wine wineboot >/dev/null 2>&1 </dev/null
    _hold_desktop "$tools"
}

# Starts the desktop, with no pipe of anyone's, and keeps it up until the
# session ends (tools/hold_desktop says why).  Without the built program
# (a session before the first build), the desktop comes and goes as Wine
# starts it.
_hold_desktop() {
    local holder ready
    holder=${WYX_BUILD_DIR:-$1/../build}/dll/hold_desktop.exe
    [ -f "$holder" ] || return 0
    ready=$WINEPREFIX/.wyx-desktop-held
    rm -f "$ready"
    wine "$holder" "Z:${ready//\//\\}" </dev/null >/dev/null 2>&1 &
    for _ in $(seq 100); do
        [ -e "$ready" ] && break
        sleep 0.1
    done
    rm -f "$ready"
}
