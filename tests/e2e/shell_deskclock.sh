#!/usr/bin/env bash
# With DeskTop set the program comes up as the desktop clock: frameless, topmost, at the
# profile's place and of its face's size. A drag moves it by the mouse's travel on release
# and writes the place at once; a click on one spot changes nothing; a double click brings
# back the main window; minimizing shows the clock again where it was; a close request on the
# clock brings back the main window too.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

dir=$(copy_program desk)
golden_settings desktop.cfg "$dir/varnolet.cfg" || exit 1
write_profile '[DESKTOP]\nXPOS=200\nYPOS=150\n'
read -r fw fh < <(QT_QPA_PLATFORM=offscreen "$(tool render_face)" "$dir/varnolet.cfg" desk-size)

start_program desk VARNOLET_TEST_LOG="$WORK/log/desk.hook"
pid=$(prog_pid desk)
d=$(wait_window "$pid" 5 viewable)
check "desktop clock viewable" viewable "$d"
check "topmost" has_net_state "$d" _NET_WM_STATE_ABOVE
check "at the profile's place" pos_is "$d" 200 150
check "of its face's size (${fw}x$fh)" size_is "$d" "$fw" "$fh"
check "no frame around it" sh -c "[ \"\$(frame_extents $d)\" = '0 0 0 0' ] || [ -z \"\$(frame_extents $d)\" ]"
check_eq "only the clock is on screen" "$d" sh -c "xdotool search --onlyvisible --pid $pid | while read -r i; do printf '0x%x\n' \$i; done"
check "no taskbar entry: a utility window" sh -c "xprop -id $d _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_UTILITY"

# A drag: nothing moves while the button is down, the release moves it by the travel.
mouse_down 205 155
mouse_to 235 170
mouse_to 265 185
sleep 0.2
check "not moved while the button is down" pos_is "$d" 200 150
mouse_up
check_within "moved by the travel on release" 3 pos_is "$d" 260 180
# Written while the program runs, not at its end (the X server may see the move first).
profile_is() { [ "$(profile_value DESKTOP XPOS) $(profile_value DESKTOP YPOS)" = "$1 $2" ]; }
check_within "XPOS and YPOS written at once" 2 profile_is 260 180

# A click on one spot changes nothing.
click_at 270 190
sleep 0.3
check "a click does not move it" pos_is "$d" 260 180

# A double click brings back the main window.
dclick_at 270 190
check_within "desktop clock hidden" 3 sh -c "! xwininfo -id $d | grep -q IsViewable"
m=$(wait_window "$pid" 5 viewable)
check_within "main window Normal" 5 normal "$m"
check_within "main window active" 3 is_active "$m"
check_eq "main window title" "Varnolet Startup Clock" window_title "$m"

# Minimizing with DeskTop hides the frame and shows the clock at the same place.
iconify "$m"
check_within "clock shown again" 5 viewable "$d"
check "at the same place" pos_is "$d" 260 180
check_within "main window not on screen" 3 sh -c "! xwininfo -id $m | grep -q IsViewable"

# The window manager's close request (what openbox's Alt+F4 sends) does not lose the way back.
iconify "$m"
check_within "clock shown once more" 5 viewable "$d"
wmctrl -i -c "$d"
check_within "a close request on the clock brings back the main window" 5 normal "$m"
check_within "and hides the clock" 3 sh -c "! xwininfo -id $d | grep -q IsViewable"
check "still running" prog_running desk

check "SIGTERM ends it" stop_program desk
check "place kept in the profile" profile_is 260 180
finish
