# Sourced by every e2e test script: a private X desktop for one test and helpers.
#
#   #!/usr/bin/env bash
#   source "$E2E_LIB/xenv.sh"            # Xvfb + openbox on a free display, private HOME,
#                                        # XDG_* dirs, TZ=Europe/Berlin, ALSA -> $ALSA_CAPTURE_FILE;
#                                        # everything is stopped by pid on exit, also on failure
#   dir=$(copy_program main)             # own copy of $VARNOLET_BIN in $WORK/prog-main/
#   cp my.settings "$dir/"               # (files beside the executable are private to the test)
#   start_program main -- --some-arg     # NOT in $(...): the pid is kept in this shell
#   w=$(wait_window "$(prog_pid main)" 5 managed) || ...
#   check_within "main window iconic" 5 iconic "$w"
#   check_eq "title" "Dec 22" window_title "$w"
#   check "exits on TERM" stop_program main
#   finish                               # prints "N passed, N failed", exit 1 on any failure
#
# Environment in: VARNOLET_BIN (the program), E2E_TOOLS (built tools; set by CMake),
#   XENV_TZ (default Europe/Berlin, a zone with daylight-saving time), XENV_KEEP=1 (keep $WORK),
#   XENV_NO_X=1 (no X server: for helper tests),
#   XENV_FRAMEBUFFER=1 (Xvfb keeps its screen in a file, for screen_shot).
# Set here: WORK, DISPLAY, HOME, XDG_RUNTIME_DIR, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME,
#   TZ, LANG/LC_ALL=C.UTF-8, ALSA_CONFIG_PATH (alsa/capture.conf), ALSA_CAPTURE_FILE.
#
# Helpers (window ids are printed as 0x..; every helper refuses an empty id, because
# `xwininfo -id ""` waits for a mouse click forever):
#   poll TIMEOUT_S CMD...            retry CMD every 50 ms until it succeeds (1 on timeout)
#   pid_windows PID                  all windows with _NET_WM_PID=PID
#   managed_windows PID              those the WM manages (they carry WM_STATE)
#   wait_window PID [TIMEOUT_S] [viewable|managed|iconic]   print the first such window
#   wait_class_window CLASS [TIMEOUT_S]   the same by WM_CLASS, for programs without _NET_WM_PID
#   window_report W / pid_report PID one line per window: map state, WM_STATE, _NET_WM_STATE, geometry, title
#   wm_state W (Normal|Iconic|Withdrawn|"")  net_wm_state W  has_net_state W ATOM  map_state W
#   viewable W  iconic W  normal W  withdrawn W  gone W  is_active W  active_window
#   window_title W   win_geom W ("X Y W H", absolute, client area)   frame_extents W ("L R T B")
#   pos_is W X Y   size_is W WIDTH HEIGHT   xprop_value W PROP
#   iconify W  restore W  activate W  keys W KEY...  (xdotool key after activating W)
#   screen_shot FILE (with XENV_FRAMEBUFFER=1: the screen's own pixels, see below)
#   painted FILE WxH+X+Y (the area holds more than two colours and dark ink: a painted window)
#   screenshot FILE   pixel FILE X Y (#RRGGBB, #RRGGBBAA with alpha)   pixel_is FILE X Y COLOR
#   count_color FILE COLOR [WxH+X+Y]   icon_png W OUT.png [WxH]
#   mouse_to X Y  click_at X Y [BTN]  dclick_at X Y [BTN]  mouse_down X Y [BTN]  mouse_up [BTN]
#   drag X1 Y1 X2 Y2 [BTN]
#   copy_program NAME [BINARY]  start_program NAME [VAR=VAL | -u VAR]... [--] [ARGS...]
#   prog_pid|prog_dir|prog_exe|prog_out|prog_err NAME   prog_running NAME
#                                    (started with default signal dispositions, cwd $WORK/cwd-NAME)
#   stop_program NAME [TIMEOUT_S]    TERM, wait, KILL: 0 = ended on TERM, 2 = had to be killed;
#                                    its exit status in PROG_RC[NAME]
#   wait_exit NAME [TIMEOUT_S]       wait for it to end by itself; status in PROG_RC[NAME]
#   wait_log NAME REGEX [TIMEOUT_S]  a line on its stdout or stderr
#   bell_watch_start  bell_count  bell_count_is N  ring_bell   wav_make OUT SECONDS [RATE] [CH]
#   wav_same WAV RAW  wav_prefix WAV RAW   tool NAME (path of a tool)   track_pid PID
#   tools: bellwatch ringbell playwav icon2png.py wavtool.py marker.sh (see their headers);
#   ALSA_CONFIG_PATH=$E2E_ALSA/none.conf stands for a machine without a sound device
#   check NAME CMD...  check_not NAME CMD...  check_eq NAME WANT CMD...  check_within NAME TIMEOUT_S CMD...
#   finish   xenv_skip REASON (exit 77: skipped)
# check, check_not and check_within run CMD in this shell; check_eq runs it in $(...).
# check_within retries CMD as given: write `check_within N 3 bell_count_is 1`, not
# `check_within N 3 test "$(bell_count)" -eq 1` (that $(...) is expanded only once).

E2E_LIB=${E2E_LIB:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)}
E2E_SRC=$(cd "$E2E_LIB/.." && pwd)
E2E_TOOLS=${E2E_TOOLS:-$E2E_SRC/tools}
E2E_ALSA=${E2E_ALSA:-$E2E_SRC/alsa}
CONVERT=/usr/bin/convert # /usr/local/bin/convert may be a stand-in on build machines
PYTHON=/usr/bin/python3  # Debian's, whatever python3 comes first in PATH

# shellcheck source=xserver.sh
source "$E2E_LIB/xserver.sh"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/varnolet-e2e.XXXXXX") || exit 1
mkdir -p "$WORK/home" "$WORK/config" "$WORK/cache" "$WORK/data" "$WORK/runtime" "$WORK/log"
chmod 700 "$WORK/runtime"
export HOME=$WORK/home
export XDG_CONFIG_HOME=$WORK/config XDG_CACHE_HOME=$WORK/cache XDG_DATA_HOME=$WORK/data
export XDG_RUNTIME_DIR=$WORK/runtime
export TZ=${XENV_TZ:-Europe/Berlin}
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export ALSA_CONFIG_PATH=$E2E_ALSA/capture.conf ALSA_CAPTURE_FILE=$WORK/alsa-capture.raw
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER QT_QPA_PLATFORM LANGUAGE

XENV_PASS=0
XENV_FAIL=0
XENV_FINISHED=0
XENV_PIDS=()
declare -A PROG_PID=() PROG_DIR=() PROG_EXE=() PROG_RC=()

now_ms() { xs_now_ms; }
poll() { xs_poll "$@"; }
track_pid() { XENV_PIDS+=("$1"); }

_xenv_exit() {
    local rc=$?
    trap - EXIT INT TERM HUP
    local wm_gone=0
    [ -n "${XSERVER_WM_PID:-}" ] && ! xs_alive "$XSERVER_WM_PID" && wm_gone=1
    local name
    for name in "${!PROG_PID[@]}"; do xs_stop_pid "${PROG_PID[$name]}" 3; done
    local p
    for p in "${XENV_PIDS[@]}"; do xs_stop_pid "$p" 1; done
    xserver_stop
    if [ "$XENV_FINISHED" != 1 ] && [ "$rc" != 77 ]; then
        echo "xenv: the script ended before finish (status $rc)"
        echo "$XENV_PASS passed, $((XENV_FAIL + 1)) failed"
        rc=1
    fi
    if [ "$rc" != 0 ] && [ "$rc" != 77 ]; then
        local f
        for f in "$WORK"/log/*.out "$WORK"/log/*.err; do
            [ -s "$f" ] && { echo "--- last lines of $(basename "$f")"; tail -n 30 "$f"; }
        done
        if [ "$wm_gone" = 1 ]; then
            echo "--- openbox had ended; its log:"
            tail -n 30 "$WORK/log/openbox.log"
        fi
    fi
    if [ "${XENV_KEEP:-0}" = 1 ]; then
        echo "xenv: kept $WORK"
    else
        rm -rf "$WORK"
    fi
    exit "$rc"
}
trap _xenv_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# ---- the test runner --------------------------------------------------------------------
# check NAME CMD...: CMD runs in this shell (what it sets is kept, e.g. wait_exit's status);
# its output is shown only when it fails
check() {
    local name=$1 rc=0
    shift
    "$@" >"$WORK/log/check.out" 2>&1 || rc=$?
    if [ "$rc" -eq 0 ]; then
        XENV_PASS=$((XENV_PASS + 1))
        echo "ok   - $name"
    else
        XENV_FAIL=$((XENV_FAIL + 1))
        echo "FAIL - $name (status $rc)"
        sed 's/^/       /' "$WORK/log/check.out"
    fi
    return "$rc"
}

# check_not NAME CMD...: CMD must fail (status 1..125; 126/127, "cannot run", is no pass)
check_not() {
    local name=$1
    shift
    check "$name" _xenv_not "$@"
}
_xenv_not() {
    local rc=0
    "$@" || rc=$?
    [ "$rc" -ne 0 ] && [ "$rc" -lt 126 ] && return 0
    [ "$rc" -eq 0 ] && echo "succeeded, want a failure: $*"
    return 1
}

# check_eq NAME WANT CMD...: CMD's stdout must be exactly WANT
check_eq() {
    local name=$1 want=$2
    shift 2
    check "$name" _xenv_eq "$want" "$@"
}
_xenv_eq() {
    local want=$1 got
    shift
    got=$("$@")
    [ "$got" = "$want" ] && return 0
    printf 'want: %q\ngot:  %q\n' "$want" "$got"
    return 1
}

# check_within NAME TIMEOUT_S CMD...: CMD must succeed within the time; on failure its
# last output is shown
check_within() {
    local name=$1 t=$2
    shift 2
    if poll "$t" "$@"; then
        check "$name" true
    else
        check "$name (not within ${t} s)" "$@"
    fi
}

finish() {
    XENV_FINISHED=1
    if [ $((XENV_PASS + XENV_FAIL)) -eq 0 ]; then
        echo "xenv: no checks ran"
        XENV_FAIL=1
    fi
    echo "$XENV_PASS passed, $XENV_FAIL failed"
    [ "$XENV_FAIL" -eq 0 ] && exit 0
    exit 1
}

xenv_skip() {
    echo "SKIP: $*"
    XENV_FINISHED=1
    exit 77
}

# Copies a settings file of tests/data/settings (written there from the layout, not by the
# program) to DEST.
golden_settings() {
    cp "$E2E_SRC/../data/settings/$1" "$2" && chmod u+w "$2"
}

tool() {
    local t
    for t in "$E2E_TOOLS/$1" "$E2E_SRC/tools/$1"; do
        [ -e "$t" ] && { echo "$t"; return 0; }
    done
    echo "xenv: tool $1 not found in $E2E_TOOLS (build the e2e tools)" >&2
    return 1
}

# ---- windows ----------------------------------------------------------------------------
_need_id() {
    [ -n "${1:-}" ] && return 0
    echo "xenv: empty window id" >&2
    return 1
}
_hex_ids() { while read -r id; do [ -n "$id" ] && printf '0x%x\n' "$id"; done; }

pid_windows() {
    [ -n "${1:-}" ] || return 1
    xdotool search --pid "$1" 2>/dev/null | _hex_ids | grep .
}
managed_windows() {
    local w found=1
    for w in $(pid_windows "$1"); do
        [ -n "$(wm_state "$w")" ] && [ "$(wm_state "$w")" != Withdrawn ] && { echo "$w"; found=0; }
    done
    return $found
}
_first_window() {
    local pid=$1 kind=$2 w
    case $kind in
    viewable) xdotool search --onlyvisible --pid "$pid" 2>/dev/null | _hex_ids | head -n 1 | grep . ;;
    managed) managed_windows "$pid" | head -n 1 | grep . ;;
    iconic)
        for w in $(managed_windows "$pid"); do iconic "$w" && { echo "$w"; return 0; }; done
        return 1
        ;;
    *)
        echo "xenv: wait_window: unknown kind $kind" >&2
        return 2
        ;;
    esac
}
# wait_window PID [TIMEOUT_S] [viewable|managed|iconic]
wait_window() {
    local pid=$1 t=${2:-5} kind=${3:-viewable}
    [ -n "$pid" ] || { echo "xenv: wait_window: empty pid" >&2; return 1; }
    if poll "$t" _first_window "$pid" "$kind"; then
        _first_window "$pid" "$kind"
        return 0
    fi
    echo "xenv: no $kind window of pid $pid within $t s; its windows:" >&2
    pid_report "$pid" >&2
    xs_alive "${XSERVER_WM_PID:-}" || echo "xenv: openbox (pid ${XSERVER_WM_PID:-?}) is not running" >&2
    return 1
}

# wait_class_window CLASS [TIMEOUT_S]: first viewable window of a WM_CLASS (for programs
# that do not set _NET_WM_PID; Qt does)
_class_window() { xdotool search --onlyvisible --class "$1" 2>/dev/null | _hex_ids | head -n 1 | grep .; }
wait_class_window() {
    poll "${2:-5}" _class_window "$1" && _class_window "$1" && return 0
    echo "xenv: no viewable window of class $1 within ${2:-5} s" >&2
    return 1
}

xprop_value() { _need_id "${1:-}" && xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= //p'; }
wm_state() { _need_id "${1:-}" && xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
net_wm_state() { _need_id "${1:-}" && xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/^_NET_WM_STATE(ATOM) = //p'; }
has_net_state() { net_wm_state "$1" | tr -d ' ' | tr ',' '\n' | grep -qx "$2"; }
map_state() { _need_id "${1:-}" && xwininfo -id "$1" 2>/dev/null | sed -n 's/.*Map State: //p'; }
window_title() {
    _need_id "${1:-}" || return 1
    local t
    t=$(xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p')
    [ -n "$t" ] || t=$(xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p')
    printf '%s\n' "$t"
}
win_geom() {
    _need_id "${1:-}" || return 1
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{if (x == "") exit 1; print x, y, w, h}'
}
frame_extents() { xprop_value "$1" _NET_FRAME_EXTENTS | tr -d ','; }
viewable() {
    local m
    m=$(map_state "${1:-}") || return 1
    [ "$m" = IsViewable ] && return 0
    echo "$1: map state '$m', want IsViewable" >&2
    return 1
}
# Iconic as openbox shows it: WM_STATE Iconic, _NET_WM_STATE_HIDDEN, and unmapped
iconic() {
    _need_id "${1:-}" || return 1
    local s m
    s=$(wm_state "$1")
    m=$(map_state "$1")
    [ "$s" = Iconic ] && has_net_state "$1" _NET_WM_STATE_HIDDEN && [ "$m" = IsUnMapped ] && return 0
    echo "$1: WM_STATE '$s', _NET_WM_STATE '$(net_wm_state "$1")', map '$m'; want Iconic, HIDDEN, IsUnMapped" >&2
    return 1
}
normal() {
    _need_id "${1:-}" || return 1
    local s m
    s=$(wm_state "$1")
    m=$(map_state "$1")
    [ "$s" = Normal ] && [ "$m" = IsViewable ] && ! has_net_state "$1" _NET_WM_STATE_HIDDEN && return 0
    echo "$1: WM_STATE '$s', _NET_WM_STATE '$(net_wm_state "$1")', map '$m'; want Normal, not HIDDEN, IsViewable" >&2
    return 1
}
# Withdrawn: exists, but neither mapped nor managed (WM_STATE gone or Withdrawn)
withdrawn() {
    _need_id "${1:-}" || return 1
    local s m
    m=$(map_state "$1") || return 1
    [ -n "$m" ] || { echo "$1: no such window" >&2; return 1; }
    s=$(wm_state "$1")
    [ "$m" != IsViewable ] && { [ -z "$s" ] || [ "$s" = Withdrawn ]; } && return 0
    echo "$1: WM_STATE '$s', map '$m'; want no WM_STATE or Withdrawn, not viewable" >&2
    return 1
}
gone() { _need_id "${1:-}" && ! xwininfo -id "$1" >/dev/null 2>&1; }
active_window() {
    local a
    a=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# \(0x[0-9a-fA-F]*\).*/\1/p')
    [ -n "$a" ] && printf '0x%x\n' "$a"
}
is_active() {
    _need_id "${1:-}" || return 1
    local a
    a=$(active_window)
    [ $((a)) -eq $(($1)) ] && return 0
    echo "active window is $a, want $1" >&2
    return 1
}
pos_is() {
    local g
    g=$(win_geom "${1:-}") || return 1
    set -- "$1" "$2" "$3" $g
    [ "$4 $5" = "$2 $3" ] && return 0
    echo "$1 is at $4,$5, want $2,$3" >&2
    return 1
}
size_is() {
    local g
    g=$(win_geom "${1:-}") || return 1
    set -- "$1" "$2" "$3" $g
    [ "$6 $7" = "$2 $3" ] && return 0
    echo "$1 is ${6}x$7, want ${2}x$3" >&2
    return 1
}
window_report() {
    _need_id "${1:-}" || return 1
    printf '%s map=%s wm_state=%s net_wm_state=[%s] geom=%s title="%s"\n' "$1" "$(map_state "$1")" \
        "$(wm_state "$1")" "$(net_wm_state "$1")" "$(win_geom "$1" | tr ' ' ,)" "$(window_title "$1")"
}
pid_report() {
    local w any=0
    for w in $(pid_windows "${1:-}"); do window_report "$w"; any=1; done
    [ $any = 1 ] || echo "(no windows with _NET_WM_PID=$1)"
}

iconify() { _need_id "${1:-}" && xdotool windowminimize "$1"; }
restore() { _need_id "${1:-}" && wmctrl -i -a "$1"; }
activate() {
    _need_id "${1:-}" || return 1
    wmctrl -i -a "$1" || return 1
    poll 3 is_active "$1" && return 0
    is_active "$1"
}
keys() {
    local w=$1
    shift
    activate "$w" && xdotool key --delay 20 "$@"
}

# ---- pictures ---------------------------------------------------------------------------
# ImageMagick spins forever on some malformed geometries ("4x4++"): check them first,
# and bound every convert call anyway
_int() { [[ "${1:-}" =~ ^-?[0-9]+$ ]] || { echo "xenv: not a number: '${1:-}'" >&2; return 1; }; }
_im() { timeout 30 "$CONVERT" "$@"; }
screenshot() { xwd -root -silent | _im xwd:- "png:$1"; }
# `xwd -root` rebuilds the screen window by window and shows a Qt window that overlaps another
# window of the same program (a message box over its dialog, a drop-down list, a pop-up over a
# dialog) as black, while the screen itself is painted. With XENV_FRAMEBUFFER=1 set before
# sourcing this file, Xvfb keeps its screen in a file, and screen_shot reads the pixels there.
# The software cursor is part of that picture: move the pointer out of the way first.
screen_shot() {
    [ -n "$XSERVER_FBDIR" ] || { echo "xenv: screen_shot needs XENV_FRAMEBUFFER=1" >&2; return 1; }
    _im "xwd:$XSERVER_FBDIR/Xvfb_screen0" "png:$1"
}
# area_of WINDOW: its client area on the screen, as WxH+X+Y
area_of() {
    local x y w h
    read -r x y w h < <(win_geom "$1") || return 1
    echo "${w}x$h+$x+$y"
}
# painted_on_screen WINDOW: the window's area of the screen is painted (XENV_FRAMEBUFFER=1),
# with the pointer moved out of the way first
painted_on_screen() {
    mouse_to 1279 1023 && screen_shot "$WORK/screen.png" && painted "$WORK/screen.png" "$(area_of "$1")"
}
# painted FILE WxH+X+Y: the area holds more than one colour and some dark ink (text)
painted() {
    local colours ink
    colours=$(_im "$1" -crop "$2" +repage -format %k info: 2>/dev/null)
    ink=$(_im "$1" -crop "$2" +repage -colorspace Gray -threshold 40% -format '%[fx:int(w*h*(1-mean)+0.5)]' info: 2>/dev/null)
    [ "${colours:-0}" -gt 2 ] && [ "${ink:-0}" -gt 20 ] && return 0
    echo "$2 of $(basename "$1"): ${colours:-?} colours, ${ink:-?} dark pixels; want more than 2 and 20" >&2
    return 1
}
pixel() {
    _int "${2:-}" && _int "${3:-}" || return 1
    _im "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
        sed -n '2s/.*\(#[0-9A-Fa-f]\{6,8\}\).*/\1/p' | tr a-f A-F | grep .
}
pixel_is() {
    local got want
    want=$(tr a-f A-F <<<"$4")
    got=$(pixel "$1" "$2" "$3") || { echo "no pixel ($2,$3) in $1" >&2; return 1; }
    [ "$got" = "$want" ] && return 0
    echo "pixel ($2,$3) of $(basename "$1") is $got, want $want" >&2
    return 1
}
# count_color FILE COLOR [WxH+X+Y]: number of pixels of exactly COLOR (#RRGGBB) in the area
count_color() {
    local want
    want=$(tr a-f A-F <<<"$2")
    if [ -n "${3:-}" ] && ! [[ "$3" =~ ^[0-9]+x[0-9]+\+[0-9]+\+[0-9]+$ ]]; then
        echo "xenv: count_color: bad area '$3' (want WxH+X+Y)" >&2
        return 1
    fi
    _im "$1" ${3:+-crop "$3"} +repage -alpha off -depth 8 txt:- 2>/dev/null | tail -n +2 |
        tr a-f A-F | grep -c -- " $want " || true
}
icon_png() { _need_id "${1:-}" && "$PYTHON" "$(tool icon2png.py)" "$1" "$2" ${3:+--size "$3"}; }

# ---- mouse --------------------------------------------------------------------------------
# xdotool 3.20160805's "mousemove --sync" to where the pointer already is blocks ~15 s, and
# a target off the screen never arrives: move without --sync and poll the position instead.
_mouse_at() { [ "$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1-2)" = "x:$1 y:$2" ]; }
mouse_to() {
    _mouse_at "$1" "$2" && return 0
    xdotool mousemove "$1" "$2" && poll 2 _mouse_at "$1" "$2" && return 0
    echo "pointer did not reach $1,$2: $(xdotool getmouselocation 2>&1)" >&2
    return 1
}
click_at() { mouse_to "$1" "$2" && xdotool click "${3:-1}"; }
dclick_at() { mouse_to "$1" "$2" && xdotool click --repeat 2 --delay 80 "${3:-1}"; }
mouse_down() { mouse_to "$1" "$2" && xdotool mousedown "${3:-1}"; }
mouse_up() { xdotool mouseup "${1:-1}"; }
drag() {
    mouse_down "$1" "$2" "${5:-1}" || return 1
    mouse_to $((($1 + $3) / 2)) $((($2 + $4) / 2)) && mouse_to "$3" "$4"
    local rc=$?
    mouse_up "${5:-1}"
    return $rc
}

# ---- the program under test -----------------------------------------------------------------
# copy_program NAME [BINARY]: copy BINARY (default $VARNOLET_BIN) into $WORK/prog-NAME/ and
# print that directory
copy_program() {
    local name=$1 bin=${2:-${VARNOLET_BIN:-}}
    if [ -z "$bin" ] || [ ! -x "$bin" ]; then
        echo "xenv: no program to test (VARNOLET_BIN='${VARNOLET_BIN:-}')" >&2
        return 1
    fi
    local dir=$WORK/prog-$name
    mkdir -p "$dir" "$WORK/cwd-$name"
    cp "$bin" "$dir/" || return 1
    PROG_DIR[$name]=$dir
    PROG_EXE[$name]=$dir/$(basename "$bin")
    # kept outside $dir: the folder beside the executable holds only what the program writes
    echo "${PROG_EXE[$name]}" >"$WORK/log/$name.exe"
    echo "$dir"
}
# start_program NAME [VAR=VAL...] [--] [ARGS...]: start the copy (made now if not yet), with
# its own empty working directory $WORK/cwd-NAME, stdout/stderr in $WORK/log/NAME.{out,err}
start_program() {
    local name=$1
    shift
    _prog_fix "$name"
    if [ -z "${PROG_EXE[$name]:-}" ]; then
        copy_program "$name" >/dev/null || return 1
    fi
    local envs=()
    while [ $# -gt 0 ]; do
        case $1 in
        --) shift; break ;;
        -u) envs+=("-u" "$2"); shift 2 ;;
        [A-Za-z_]*=*) envs+=("$1"); shift ;;
        *) break ;;
        esac
    done
    # --default-signal: a background job of a script starts with SIGINT ignored (and CI may
    # ignore SIGHUP); the program must see the signals a user's shell would send it
    (cd "$WORK/cwd-$name" && exec env --default-signal ${envs[@]+"${envs[@]}"} "${PROG_EXE[$name]}" "$@") \
        >>"$WORK/log/$name.out" 2>>"$WORK/log/$name.err" &
    PROG_PID[$name]=$!
    unset "PROG_RC[$name]"
}
# copy_program in $(...) cannot fill the arrays of this shell: record what it made
_prog_fix() {
    if [ -z "${PROG_EXE[$1]:-}" ] && [ -s "$WORK/log/$1.exe" ]; then
        PROG_DIR[$1]=$WORK/prog-$1
        PROG_EXE[$1]=$(cat "$WORK/log/$1.exe")
    fi
}
prog_pid() { echo "${PROG_PID[$1]:-}"; }
prog_dir() { echo "$WORK/prog-$1"; }
prog_exe() { _prog_fix "$1"; echo "${PROG_EXE[$1]:-}"; }
prog_out() { echo "$WORK/log/$1.out"; }
prog_err() { echo "$WORK/log/$1.err"; }
prog_running() {
    local pid=${PROG_PID[$1]:-}
    [ -n "$pid" ] && [ -e "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ]
}
_prog_reap() {
    local rc=0
    wait "${PROG_PID[$1]}" 2>/dev/null || rc=$?
    PROG_RC[$1]=$rc
    unset "PROG_PID[$1]"
}
stop_program() {
    local name=$1 pid=${PROG_PID[$1]:-}
    [ -n "$pid" ] || { echo "xenv: $name is not running" >&2; return 1; }
    local rc=0
    if prog_running "$name"; then
        kill -TERM "$pid" 2>/dev/null
        if ! poll "${2:-5}" _prog_ended "$name"; then
            echo "xenv: $name (pid $pid) did not end within ${2:-5} s of SIGTERM; killed" >&2
            kill -KILL "$pid" 2>/dev/null
            rc=2
        fi
    fi
    _prog_reap "$name"
    return $rc
}
_prog_ended() { ! prog_running "$1"; }
wait_exit() {
    local name=$1
    [ -n "${PROG_PID[$name]:-}" ] || { echo "xenv: $name is not running" >&2; return 1; }
    if poll "${2:-5}" _prog_ended "$name"; then
        _prog_reap "$name"
        return 0
    fi
    echo "xenv: $name still running after ${2:-5} s" >&2
    return 1
}
wait_log() {
    if poll "${3:-5}" grep -Eq -- "$2" "$WORK/log/$1.out" "$WORK/log/$1.err"; then
        grep -Eh -- "$2" "$WORK/log/$1.out" "$WORK/log/$1.err" | tail -n 1
        return 0
    fi
    echo "xenv: no line matching '$2' from $1 within ${3:-5} s" >&2
    return 1
}

# ---- bell, sound ----------------------------------------------------------------------------
BELL_LOG=$WORK/log/bells.log
bell_watch_start() {
    local bw
    bw=$(tool bellwatch) || return 1
    : >"$BELL_LOG"
    "$bw" 600 >"$BELL_LOG" 2>&1 &
    track_pid $!
    poll 5 grep -q '^READY' "$BELL_LOG" || { echo "xenv: bellwatch did not start: $(cat "$BELL_LOG")" >&2; return 1; }
}
bell_count() { grep -c '^BELL ' "$BELL_LOG" 2>/dev/null || true; }
bell_count_is() { # for poll/check_within: re-counts on every try
    local n
    n=$(bell_count)
    [ "$n" -eq "$1" ] && return 0
    echo "$n bells seen, want $1" >&2
    return 1
}
ring_bell() { "$(tool ringbell)" "$@"; }
wav_make() { "$PYTHON" "$(tool wavtool.py)" make "$@"; }
wav_same() { "$PYTHON" "$(tool wavtool.py)" same "$@"; }
wav_prefix() { "$PYTHON" "$(tool wavtool.py)" prefix "$@"; }

# ---- start the desktop ------------------------------------------------------------------------
if [ "${XENV_NO_X:-0}" != 1 ]; then
    if [ "${XENV_FRAMEBUFFER:-0}" = 1 ]; then
        mkdir -p "$WORK/fb"
        XSERVER_FBDIR=$WORK/fb
    fi
    xserver_start "$WORK/log" || exit 1
fi
