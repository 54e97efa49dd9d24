#!/usr/bin/env bash
# The colour and file choosers of the real program on a desktop with Qt's GTK platform theme and
# a dark GTK theme (GNOME, Xfce): Setup > Display > Text Color and Ctrl+O (the settings file to
# read) open the program's own choosers, titled "Color" and "Open", about as large as what they
# hold, and in the program's grey with white fields, not the theme's dark.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
qtcore=$(ldd "$VARNOLET_BIN" | awk '/libQt6Core/ { print $3 }')
plugin=$(dirname "$(readlink -f "$qtcore")")/qt6/plugins/platformthemes/libqgtk3.so
[ -f "$plugin" ] || xenv_skip "no GTK platform theme for Qt ($plugin; Debian: qt6-gtk-platformtheme)"
# GTK's start-up keeps its memory to the end under LeakSanitizer; our own leaks still fail.
printf 'leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libgtk-3.so\nleak:libgdk-3.so\nleak:libgio-2.0.so\nleak:libgobject-2.0.so\n' >>"$WORK/lsan.supp"
faketime_env
THEME_ENV=(QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark GSETTINGS_BACKEND=memory)

dir=$(copy_program main)
golden_settings defaults.cfg "$dir/varnolet.cfg" || exit 1
start_main "${THEME_ENV[@]}"
restore_main

# chooser_looks_right TITLE MAXW MAXH: the chooser is up, no larger than MAXWxMAXH, and its face and
# fields are the program's grey and white (counted in its picture), not a dark theme's.
chooser_looks_right() {
    local c g grey white
    c=$(dialog "^$1\$") || return 1
    g=$(win_geom "$c") || return 1
    set -- $g "$2" "$3"
    echo "the chooser is ${3}x$4" >&2
    [ "$3" -le "$5" ] && [ "$4" -le "$6" ] || { echo "larger than ${5}x$6" >&2; return 1; }
    screenshot "$WORK/chooser.png" || return 1
    grey=$(count_color "$WORK/chooser.png" '#C0C0C0' "${3}x$4+$1+$2")
    white=$(count_color "$WORK/chooser.png" '#FFFFFF' "${3}x$4+$1+$2")
    echo "grey $grey, white $white of $(($3 * $4)) pixels" >&2
    [ "$grey" -gt $(($3 * $4 / 10)) ] && [ "$white" -gt $(($3 * $4 / 50)) ]
}

keys "$w" alt+s d c
check_within "Text Color opens a chooser titled Color" 5 dialog '^Color$'
check_within "the colour chooser is sized to its content, grey with white fields" 5 chooser_looks_right Color 800 640
keys "$(dialog '^Color$')" Escape
check_within "Escape closes it" 5 no_dialog '^Color$'

keys "$w" ctrl+o
check_within "Ctrl+O opens a chooser titled Open" 5 dialog '^Open$'
check_within "the file chooser is sized to its content, grey with white fields" 5 chooser_looks_right Open 800 640
keys "$(dialog '^Open$')" Escape
check_within "Escape closes it" 5 no_dialog '^Open$'

check "ends on TERM" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
finish
