#!/usr/bin/env bash
# A first start without settings: the main window comes up iconic, titled with the date, its
# icon the clock face with the border; restored, it is titled after the Big Event; File > Exit
# by keyboard writes the default settings file into the configuration folder (never beside the
# program, which has no portable copy) and the profile keys.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
start_panel || exit 1 # the clock is seen: a first start says nothing of how to see it
program_copy main
first_start
start_program main "${FAKE_ENV[@]}" VARNOLET_TEST_LOG="$WORK/log/main.hook"
pid=$(prog_pid main)
w=$(wait_window "$pid" 5 managed)
check_within "main window iconic at start" 5 iconic "$w"
check "the program saw itself iconic" grep -q '^STATE iconic' "$WORK/log/main.hook"
check "never shown Normal on the way" sh -c "! grep -q '^STATE normal' '$WORK/log/main.hook'"
check_eq "the main window the program logged" "$(printf 0x%x "$w")" sh -c "sed -n 's/^WINID mainFrame //p' '$WORK/log/main.hook' | head -n 1"
check_eq "iconic title is the date" "Jan 05" window_title "$w"
check "no settings file until shutdown" test ! -e "$CONFIG_DIR/varnolet.cfg"

# The icon is the face as the program paints it off-screen for the same minute.
icon_png "$w" "$WORK/icon.png" 64x64 >/dev/null
check "icon is 64x64" sh -c "identify -format %wx%h '$WORK/icon.png' | grep -qx 64x64"
"$(tool make_settings)" "$WORK/defaults.cfg"
env "${FAKE_ENV[@]}" QT_QPA_PLATFORM=offscreen "$(tool render_face)" "$WORK/defaults.cfg" icon "$WORK/ref.png"
check_eq "icon matches the face rendered off-screen (differing pixels)" 0 \
    sh -c "compare -metric AE '$WORK/icon.png' '$WORK/ref.png' null: 2>&1"
check "border: outer corner open" pixel_is "$WORK/icon.png" 0 0 '#00000000'
check "border: outer ring in the text colour" pixel_is "$WORK/icon.png" 1 0 '#000000FF'
check "border: inside in the background colour" pixel_is "$WORK/icon.png" 3 3 '#C8C8C8FF'
check "time drawn: text-coloured pixels inside" test "$(count_color "$WORK/icon.png" '#000000' 58x58+3+3)" -gt 20

# Restoring gives back the caption title; minimizing again the date.
restore "$w"
check_within "restored: Normal" 5 normal "$w"
check_eq "restored title" "Varnolet Startup Clock" window_title "$w"
# Restored, the window carries the application's icon (several sizes), no longer the face.
icon_differs() {
    icon_png "$w" "$WORK/restored.png" 64x64 >/dev/null || return 1
    [ "$(compare -metric AE "$WORK/restored.png" "$WORK/ref.png" null: 2>&1)" != 0 ]
}
check_within "restored icon is the application's" 3 icon_differs
check "application icon has more than one size" test "$(icon_png "$w" "$WORK/any.png" | wc -l)" -gt 1
iconify "$w"
check_within "minimized again" 5 iconic "$w"
check_eq "date title again" "Jan 05" window_title "$w"

# File > Exit by keyboard.
restore "$w"
check_within "restored for the menu" 5 normal "$w"
keys "$w" alt+f x
check "File > Exit ends the program" wait_exit main 5
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
check_eq "default settings file in the configuration folder" 204 settings_size "$CONFIG_DIR"
check "nothing written beside the program" test ! -e "$dir/varnolet.cfg"
check_eq "profile DESKTOP/XPOS" 0 profile_value DESKTOP XPOS
check_eq "profile DESKTOP/YPOS" 0 profile_value DESKTOP YPOS
check "nothing on stderr" test ! -s "$(prog_err main)"
finish
