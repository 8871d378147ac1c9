# Sourced by the scripts that run Windows programs.  Each of them first runs
#     without_address_randomization "$0" "$@"
# and then, where it needs a session of its own, wine_session PREFIX [ARCH]:
# makes (or reuses) the Wine prefix, 32-bit (win32, the default) or 64-bit
# (win64), starts Xvfb when there is no display,
# keeps the Wine server up, starts Wine's own services and holds the desktop,
# and ends it all when the calling script exits.  What keeps the session from
# starting (a Wine server of another run on the prefix, a display that does
# not answer, an Xvfb or a desktop that does not come up) stops the calling
# script with a message that says why.

# Debian 12's 64-bit Wine has no preloader, so nothing reserves Windows'
# fixed addresses before the loader's own Linux heap is placed.  Where the
# kernel places that heap at random, it covers Windows' shared user data
# (0x7ffe0000) in about 1 start in 7,900, and the program dies before it runs
# ("failed to map the shared user data", exit 1).  So every Wine process that
# our scripts start runs without address randomization: a script that starts
# Wine runs itself again so, at once, and what it starts (Wine's server,
# loaders and programs, and the programs that those start) inherits it.
# Where the kernel refuses, the script goes on as it is and says so.
# Wine's errors stay on where a start can fail before the program runs:
# such a failure names itself in the output.  A WINEDEBUG of the caller's own
# stands.
export WINEDEBUG=${WINEDEBUG:--all,err+all}

without_address_randomization() {
    local personality
    read -r personality </proc/self/personality 2>/dev/null || return 0
    # ADDR_NO_RANDOMIZE
    (( 0x$personality & 0x0040000 )) && return 0
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        exec setarch "$(uname -m)" -R "$BASH" "$@"
    fi
    printf '%s: cannot turn address randomization off (setarch -R failed): about 1 start of a 64-bit Wine program in 7,900 fails\n' \
        "$(basename "$1")" >&2
}

_wine_session_end() {
    wineserver -k 2>/dev/null || true
    [ -z "${_wine_session_xvfb:-}" ] || kill "$_wine_session_xvfb" 2>/dev/null || true
}

# Stops the calling script: the first argument, then each further one on a
# line of its own.
_wine_session_fail() {
    printf '%s: %s\n' "$(basename "$0")" "$1" >&2
    shift
    [ $# -eq 0 ] || printf '    %s\n' "$@" >&2
    exit 1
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
    if [ -n "${DISPLAY:-}" ] && ! _x_server_answers "$DISPLAY"; then
        _wine_session_fail "DISPLAY is $DISPLAY, but no X server answers there:" \
            "start that server, or unset DISPLAY for an Xvfb of the session's own"
    fi
    "$tools/make-prefix.sh" "$WINEPREFIX" "$WINEARCH"

    # A server still running for the prefix belongs to another run, or to one
    # that was interrupted: this session neither shares it nor ends it.
    local status=0
    wineserver -p || status=$?
    if [ $status -eq 2 ]; then
        _wine_session_fail "a Wine server is still running for the prefix $WINEPREFIX:" \
            "another run is using it, or an earlier one was interrupted.  Once no run uses it, end it with" \
            "WINEPREFIX=$WINEPREFIX wineserver -k"
    elif [ $status -ne 0 ]; then
        _wine_session_fail "the Wine server for the prefix $WINEPREFIX did not start (wineserver -p ended with $status)"
    fi
    _wine_session_xvfb=""
    trap _wine_session_end EXIT
    [ -n "${DISPLAY:-}" ] || _start_xvfb
    # Start Wine's own services now: a service started by a program whose
    # output is a pipe (ctest's, say) would inherit the pipe and keep the
    # reader waiting for its end.
    wine wineboot >/dev/null 2>&1 </dev/null ||
        _wine_session_fail "wineboot could not start Wine's services in the prefix $WINEPREFIX"
    _hold_desktop "$tools"
}

# Starts an Xvfb of the session's own on a display it picks: Xvfb tells the
# number once it accepts connections.
_start_xvfb() {
    local log=$WINEPREFIX/.wyx-xvfb.log fd display=""
    exec {fd}< <(exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>&1 >/dev/null 2>"$log")
    _wine_session_xvfb=$!
    read -r -t 30 -u "$fd" display || true
    exec {fd}<&-
    if [ -z "$display" ]; then
        if kill -0 "$_wine_session_xvfb" 2>/dev/null; then
            _wine_session_fail "Xvfb did not accept connections within 30 s; it said:" "$(tail -n 5 "$log")"
        fi
        _wine_session_fail "Xvfb ended without starting; it said:" "$(tail -n 5 "$log")"
    fi
    export DISPLAY=":$display"
}

# Whether an X server accepts connections at the display $1 (":0",
# "unix:1.0", "host:10").
_x_server_answers() {
    python3 - "$1" 2>/dev/null <<'PYTHON'
import socket, sys
host, _, rest = sys.argv[1].rpartition(":")
number = int(rest.split(".")[0])
if host in ("", "unix"):
    path = "/tmp/.X11-unix/X%d" % number
    for address in ("\0" + path, path):
        try:
            socket.socket(socket.AF_UNIX).connect(address)
            sys.exit(0)
        except OSError:
            pass
    sys.exit(1)
socket.create_connection((host, 6000 + number), timeout=5)
PYTHON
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
    local holding=$! waits=0
    until [ -e "$ready" ]; do
        kill -0 "$holding" 2>/dev/null ||
            _wine_session_fail "the desktop did not come up on the display $DISPLAY: $holder ended"
        [ $waits -lt 600 ] ||
            _wine_session_fail "the desktop did not come up on the display $DISPLAY within 60 s"
        sleep 0.1
        waits=$((waits + 1))
    done
    rm -f "$ready"
}
