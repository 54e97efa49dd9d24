#!/usr/bin/env bash
# Every dialog reads on a dark desktop: the table of dialogs x themes (the controls tests'
# DialogsByThemes) run on a real X server with Qt's GTK platform theme and GTK's Adwaita:dark,
# as a GNOME or Xfce desktop with a dark theme runs the program. The desktop's own row must see a
# dark palette, or the run proves nothing. VARNOLET_BIN is the controls test program here.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"

qtcore=$(ldd "$VARNOLET_BIN" | awk '/libQt6Core/ { print $3 }')
plugin=$(dirname "$(readlink -f "$qtcore")")/qt6/plugins/platformthemes/libqgtk3.so
[ -f "$plugin" ] || xenv_skip "no GTK platform theme for Qt ($plugin; Debian: qt6-gtk-platformtheme)"

# Under LeakSanitizer: GTK's start-up (fontconfig, GLib, libdbus) keeps its memory to the end;
# only that is let through, leaks of our own still fail the run.
printf 'leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libdbus-1.so\nleak:libgtk-3.so\nleak:libgdk-3.so\n' >"$WORK/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$WORK/lsan.supp:print_suppressions=0"

# GSETTINGS_BACKEND: GTK keeps its settings in memory, with no session bus to write them through.
check "every dialog reads under Adwaita:dark (see log/contrast.txt)" \
    sh -c 'env QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark \
        GSETTINGS_BACKEND=memory VARNOLET_EXPECT_DARK_DESKTOP=1 \
        "$0" --gtest_filter="DialogsByThemes/*" >"$1" 2>&1' "$VARNOLET_BIN" "$WORK/log/contrast.txt"
grep -E '^(\[  (PASSED|FAILED)|[A-Za-z]+ / [A-Za-z]+: )' "$WORK/log/contrast.txt"
finish
