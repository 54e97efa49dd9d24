# Sourced: a private X server (Xvfb + openbox) on a free display number.
# Used by lib/xenv.sh (the e2e tests), scripts/virtual-display.sh and bench/idle/compare.sh.
#
#   xserver_start LOGDIR   starts Xvfb and openbox, exports DISPLAY, sets XSERVER_DISPLAY,
#                          XSERVER_PID, XSERVER_WM_PID; returns 1 (one line on stderr) on failure;
#                          with XSERVER_WM=none, Xvfb alone (the caller starts a window manager)
#   xserver_stop           stops openbox and Xvfb by pid (TERM, KILL after 2 s)
#   xs_now_ms, xs_poll TIMEOUT_S CMD...   (CMD retried every 50 ms; TIMEOUT may be fractional)
#   xs_stop_pid PID [TIMEOUT_S]           TERM, wait, KILL; 0 if it went on TERM, 2 if killed
#
# Display numbers are tried from XSERVER_FIRST (default 110) upward, starting at an offset
# derived from our pid (XSERVER_OFFSET overrides it) so that parallel tests rarely try the
# same number. A number is ours
# only once its lock file names our Xvfb: two servers racing for one number cannot both win
# (Xvfb takes the lock atomically), and the loser exits, so we try the next number.

XSERVER_FIRST=${XSERVER_FIRST:-110}
XSERVER_RANGE=${XSERVER_RANGE:-400}
XSERVER_SCREEN=${XSERVER_SCREEN:-1280x1024x24}
# XSERVER_FBDIR=DIR: Xvfb keeps its screen in DIR/Xvfb_screen0 (an XWD file), the pixels as they
# are on the screen.
XSERVER_FBDIR=${XSERVER_FBDIR:-}

xs_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# seconds ("1", "0.5", "2.25") -> milliseconds
xs_ms() {
    local s=$1 int frac
    int=${s%%.*}
    [ -n "$int" ] || int=0
    if [ "$int" != "$s" ]; then frac=${s#*.}000; frac=${frac:0:3}; else frac=000; fi
    echo $((10#$int * 1000 + 10#$frac))
}

xs_poll() {
    local deadline
    deadline=$(($(xs_now_ms) + $(xs_ms "$1")))
    shift
    until "$@" >/dev/null 2>&1; do
        (($(xs_now_ms) > deadline)) && return 1
        sleep 0.05
    done
    return 0
}

xs_alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }

xs_stop_pid() {
    local pid=$1 steps i
    steps=$(($(xs_ms "${2:-2}") / 50))
    xs_alive "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for ((i = 0; i < steps; i++)); do
        xs_alive "$pid" || { wait "$pid" 2>/dev/null; return 0; }
        # a zombie child of ours counts as gone
        [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = Z ] && { wait "$pid" 2>/dev/null; return 0; }
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 2
}

_xs_lock_pid() { tr -dc '0-9' 2>/dev/null <"/tmp/.X$1-lock"; }

# One attempt on display number N: 0 = up and ours, 1 = taken/failed (try another).
_xs_try() {
    local n=$1 log=$2 pid lockpid
    if [ -e "/tmp/.X$n-lock" ]; then
        lockpid=$(_xs_lock_pid "$n")
        xs_alive "$lockpid" && return 1
    fi
    [ -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ] && return 1 # someone else's socket
    # Xvfb's own lock is not safe against servers started at the same moment (they share
    # one temporary file name, and two of them can end up both "holding" the lock), so
    # our servers first take a flock of their own, held until the server is stopped.
    exec {XSERVER_LOCKFD}>>"/tmp/.varnolet-e2e-X$n.flock" || return 1
    if ! flock -n "$XSERVER_LOCKFD"; then
        _xs_unlock
        return 1
    fi
    Xvfb ":$n" -screen 0 "$XSERVER_SCREEN" -nolisten tcp -noreset ${XSERVER_FBDIR:+-fbdir "$XSERVER_FBDIR"} >>"$log" 2>&1 &
    pid=$!
    local deadline=$(($(xs_now_ms) + 10000))
    while (($(xs_now_ms) < deadline)); do
        if ! xs_alive "$pid"; then
            wait "$pid" 2>/dev/null
            _xs_unlock
            return 1
        fi
        if [ "$(_xs_lock_pid "$n")" = "$pid" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
            XSERVER_PID=$pid
            XSERVER_DISPLAY=:$n
            return 0
        fi
        sleep 0.05
    done
    xs_stop_pid "$pid"
    _xs_unlock
    return 1
}

_xs_unlock() {
    [ -n "${XSERVER_LOCKFD:-}" ] && exec {XSERVER_LOCKFD}>&-
    XSERVER_LOCKFD=
}

xserver_start() {
    local logdir=$1 tool
    for tool in Xvfb xdpyinfo xprop wmctrl flock $([ "${XSERVER_WM:-openbox}" = none ] || echo openbox); do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "xserver: $tool is not installed (run scripts/install-deps.sh)" >&2
            return 1
        }
    done
    mkdir -p "$logdir"
    XSERVER_PID='' XSERVER_WM_PID='' XSERVER_DISPLAY=''
    local off=$((${XSERVER_OFFSET:-$$} % XSERVER_RANGE)) i n
    for ((i = 0; i < XSERVER_RANGE; i++)); do
        n=$((XSERVER_FIRST + (off + i) % XSERVER_RANGE))
        _xs_try "$n" "$logdir/xvfb.log" && break
    done
    if [ -z "$XSERVER_PID" ]; then
        echo "xserver: could not start Xvfb on any display :$XSERVER_FIRST..:$((XSERVER_FIRST + XSERVER_RANGE - 1)) (see $logdir/xvfb.log)" >&2
        return 1
    fi
    export DISPLAY=$XSERVER_DISPLAY
    [ "${XSERVER_WM:-openbox}" = none ] && return 0
    openbox --sm-disable >"$logdir/openbox.log" 2>&1 &
    XSERVER_WM_PID=$!
    local deadline=$(($(xs_now_ms) + 10000))
    until _xs_wm_up; do
        if ! xs_alive "$XSERVER_WM_PID" || (($(xs_now_ms) > deadline)); then
            echo "xserver: openbox did not come up on $DISPLAY: $(tail -n 3 "$logdir/openbox.log" | tr '\n' ' ')" >&2
            xserver_stop
            return 1
        fi
        sleep 0.05
    done
    # Its properties are up a moment before it takes map requests; a program that maps its
    # window in that moment is never managed (an iconic one then stays unmapped for good). A
    # probe window that the window manager frames proves it manages.
    if ! _xs_wm_manages; then
        echo "xserver: openbox on $DISPLAY does not manage windows" >&2
        xserver_stop
        return 1
    fi
    return 0
}

_xs_wm_manages() {
    command -v xlogo >/dev/null 2>&1 || return 0
    # A probe mapped in that moment is lost too, so a new one is tried until one is framed.
    local attempt probe w deadline
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        xlogo -geometry 8x8+0+0 >/dev/null 2>&1 &
        probe=$!
        deadline=$(($(xs_now_ms) + 1000 * attempt))
        while (($(xs_now_ms) <= deadline)); do
            w=$(xdotool search --class '^xlogo$' 2>/dev/null | head -n 1)
            if [ -n "$w" ] && xprop -id "$w" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; then
                kill "$probe" 2>/dev/null
                wait "$probe" 2>/dev/null
                return 0
            fi
            sleep 0.02
        done
        kill "$probe" 2>/dev/null
        wait "$probe" 2>/dev/null
    done
    return 1
}

# up, and it is our openbox that manages the display
_xs_wm_up() {
    wmctrl -m 2>/dev/null | grep -q '^Name: Openbox' &&
        [ "$(xprop -root _OPENBOX_PID 2>/dev/null | sed -n 's/.* = //p')" = "$XSERVER_WM_PID" ]
}

xserver_stop() {
    [ -n "${XSERVER_WM_PID:-}" ] && xs_stop_pid "$XSERVER_WM_PID"
    [ -n "${XSERVER_PID:-}" ] && xs_stop_pid "$XSERVER_PID"
    _xs_unlock
    XSERVER_WM_PID='' XSERVER_PID=''
    return 0
}
