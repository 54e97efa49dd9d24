#!/usr/bin/env bash
# --check on XWayland as Debian 12 has it (Xwayland 22, which has no XWAYLAND extension yet),
# under weston's headless backend: told by the RandR outputs XWayland names XWAYLAND0, ...
XENV_NO_X=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
command -v weston >/dev/null || xenv_skip "weston is not installed (scripts/install-deps.sh)"
command -v Xwayland >/dev/null || xenv_skip "Xwayland is not installed (scripts/install-deps.sh)"

dir=$(copy_program xw)
exe=$(prog_exe xw)
socket=varnolet-$$
weston --backend=headless-backend.so --xwayland --socket="$socket" --idle-time=0 \
    --log="$WORK/log/weston.log" >"$WORK/log/weston.out" 2>&1 &
track_pid $!
# weston takes the first free X display and starts Xwayland there at the first X client
x_display() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/log/weston.log" 2>/dev/null | grep .; }
check_within "weston listens for X clients" 10 x_display
xdisplay=$(x_display)
xwayland_answers() { DISPLAY=$xdisplay timeout 5 xdpyinfo >/dev/null 2>&1; }
check_within "Xwayland answers on $xdisplay" 20 xwayland_answers
echo "$(DISPLAY=$xdisplay xdpyinfo | grep -m1 'X.Org version') on $xdisplay, outputs:" \
    "$(DISPLAY=$xdisplay xrandr --listmonitors 2>/dev/null | tail -n +2 | awk '{print $NF}' | paste -sd ' ')"

out=$(cd "$WORK" && env WAYLAND_DISPLAY="$socket" DISPLAY="$xdisplay" "$exe" --check 2>"$WORK/check.err")
check_eq "--check: the display" "display: $xdisplay (an X server answers)" sed -n 1p <<<"$out"
check_eq "--check: XWayland told" "XWayland: yes (window places and staying on top go through X11)" sed -n 2p <<<"$out"
check "--check: nothing on stderr" test ! -s "$WORK/check.err"
finish
