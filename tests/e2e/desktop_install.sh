#!/usr/bin/env bash
# cmake --install into a private prefix: the program, its launcher, icons, metainfo, guide and
# manual page land in their standard places, named after the AppStream id, and are valid; the
# installed program starts as a clock and its Help opens the installed guide; the uninstall
# target takes it all away again.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
start_panel || exit 1 # the clock is seen: a first start says nothing of how to see it
[ -n "${VARNOLET_BUILD_DIR:-}" ] || xenv_skip "VARNOLET_BUILD_DIR is not set"

prefix=$WORK/prefix
check "cmake --install into a private prefix" cmake --install "$VARNOLET_BUILD_DIR" --prefix "$prefix"
share=$prefix/share
id=org.varnolet.Varnolet
for f in bin/varnolet share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/varnolet/help/index.html share/man/man1/varnolet.1.gz share/icons/hicolor/scalable/apps/$id.svg \
    share/doc/varnolet/copyright; do
    check "installed: $f" test -s "$prefix/$f"
done
check "installed program is executable" test -x "$prefix/bin/varnolet"
# A build with tests has the tests' own executable beside the program: it is never installed.
check_eq "the program alone is installed, without the tests' executable" "varnolet" ls "$prefix/bin"
for size in 48 64 128; do
    icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
    check_eq "icon ${size}x${size} is that size" "${size}x${size}" identify -format %wx%h "$icon"
done
desktop=$share/applications/$id.desktop
check "launcher: Exec" grep -qx 'Exec=varnolet' "$desktop"
check "launcher: Icon is the AppStream id" grep -qx "Icon=$id" "$desktop"
check "launcher: StartupWMClass is the program's WM_CLASS" grep -qx 'StartupWMClass=Varnolet' "$desktop"
check "launcher: Categories" grep -qx 'Categories=Utility;Clock;' "$desktop"
check "launcher: Name" grep -qx 'Name=Varnolet' "$desktop"
check "launcher: Comment" grep -q '^Comment=.' "$desktop"
if command -v desktop-file-validate >/dev/null; then
    check "launcher passes desktop-file-validate" desktop-file-validate "$desktop"
fi
metainfo=$share/metainfo/$id.metainfo.xml
check "metainfo: the version project() gives" grep -q "<release version=\"${VARNOLET_VERSION:-?}\" date=" "$metainfo"
check "metainfo: its id" grep -q "<id>$id</id>" "$metainfo"
check "metainfo: the launcher it names is installed" \
    test -s "$share/applications/$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")"
check "metainfo: MIT" grep -q '<project_license>MIT</project_license>' "$metainfo"
if command -v appstreamcli >/dev/null; then
    # not a warning: appstreamcli exits non-zero on one
    check "metainfo passes appstreamcli validate" appstreamcli validate --no-net "$metainfo"
fi
man_clean() {
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/varnolet.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$warnings"; return 1; }
}
if command -v man >/dev/null; then
    check "manual page formats without a warning" man_clean
    check "manual page: its version" sh -c "MANWIDTH=80 man -l '$share/man/man1/varnolet.1.gz' 2>/dev/null | grep -q 'Varnolet ${VARNOLET_VERSION:-?}'"
fi
# The installed program's autostart entry names what the install put there: its icon and itself.
auto_home=$WORK/autostart-config
check "installed --autostart on" env -u DISPLAY XDG_CONFIG_HOME="$auto_home" "$prefix/bin/varnolet" --autostart on
auto=$auto_home/autostart/varnolet.desktop
auto_icon=$(sed -n 's/^Icon=//p' "$auto")
check "autostart entry: its icon is installed ($auto_icon)" \
    sh -c "ls '$share'/icons/hicolor/*/apps/'$auto_icon'.* >/dev/null 2>&1"
check_eq "autostart entry: TryExec is the installed program" "TryExec=$prefix/bin/varnolet" grep '^TryExec=' "$auto"
check_eq "installed --version" "Varnolet ${VARNOLET_VERSION:-?}" env -u DISPLAY "$prefix/bin/varnolet" --version

# The installed program on the X server: a clock, and F1 shows the installed guide in a window of
# the program's own. No browser is needed: the desktop's opener is a stand-in that writes down
# whatever it is asked to open, and it must not be asked.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$1" >>"$WORK/opened"
OPENER
chmod +x "$WORK/bin/xdg-open"
PROG_EXE[inst]=$prefix/bin/varnolet
mkdir -p "$WORK/cwd-inst"
faketime_env
start_program inst "${FAKE_ENV[@]}" PATH="$WORK/bin:$PATH"
pid=$(prog_pid inst)
w=$(wait_window "$pid" 10 managed)
check_within "installed program comes up iconic" 10 iconic "$w"
check_eq "iconic title is the date" "Jan 05" window_title "$w"
restore_main
guide_title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$share/varnolet/help/index.html")
keys "$w" F1
check_within "F1 shows the guide in a window titled after the page" 5 dialog "^$guide_title\$"
help=$(dialog "^$guide_title\$")
check_within "the help window is on the screen" 5 viewable "$help"
guide_painted() {
    local g
    g=$(win_geom "$help") || return 1
    set -- $g
    screenshot "$WORK/help.png" && painted "$WORK/help.png" "$(($3 - 40))x$(($4 - 40))+$(($1 + 20))+$(($2 + 20))"
}
check_within "the help window shows the guide's text" 5 guide_painted
check "no browser was asked to open anything" test ! -e "$WORK/opened"
keys "$w" F1
sleep 0.5
help_windows() { xdotool search --all --onlyvisible --pid "$pid" --name "^$guide_title\$" 2>/dev/null | _hex_ids; }
check_eq "F1 again brings up the same window" "$help" help_windows
keys "$help" Escape
check_within "Escape closes it" 5 no_dialog "^$guide_title\$"
check "TERM ends it" stop_program inst
check_eq "exit status" 0 echo "${PROG_RC[inst]:-}"
check "the settings file is in the configuration folder" test -s "$XDG_CONFIG_HOME/varnolet/varnolet.cfg"
check "no data written into the installed bin folder" test ! -e "$prefix/bin/varnolet.cfg"

# The uninstall target removes what was installed and nothing of the user's.
check "the uninstall target runs" cmake --build "$VARNOLET_BUILD_DIR" --target uninstall
left=$(cd "$prefix" && find . -type f | sort)
check_eq "nothing is left in the prefix" "" echo "$left"
check "the program's own folders are gone" test ! -e "$share/varnolet" -a ! -e "$share/doc/varnolet"
check "the user's settings file is kept" test -s "$XDG_CONFIG_HOME/varnolet/varnolet.cfg"
finish
