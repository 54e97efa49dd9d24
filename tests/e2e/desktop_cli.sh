#!/usr/bin/env bash
# The command line: --help and --version without a display, --autostart on|off writing and
# removing the XDG autostart entry, a usage mistake, and --check on an X server with and
# without a tray, without a sound device, with an unwritable settings place and without a display.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

dir=$(copy_program cli)
exe=$(prog_exe cli)
nodisp() { (cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY "$exe" "$@"); }

# --help / --version: no display needed, status 0, stdout only.
out=$(nodisp --help 2>"$WORK/help.err"); rc=$?
check_eq "--help: status 0" 0 echo "$rc"
check_eq "--help: usage line" "Usage: varnolet [options]" sed -n 1p <<<"$out"
check "--help: names --check" grep -q -- '--check ' <<<"$out"
check "--help: names --autostart <on|off>" grep -q -- '--autostart <on|off>' <<<"$out"
check "--help: nothing on stderr" test ! -s "$WORK/help.err"
check_eq "--version" "Varnolet ${VARNOLET_VERSION:-?}" nodisp --version
check_eq "-v" "Varnolet ${VARNOLET_VERSION:-?}" nodisp -v

# A usage mistake: status 2, said on stderr.
err=$(nodisp --frobnicate 2>&1 >/dev/null); rc=$?
check_eq "unknown option: status 2" 2 echo "$rc"
check_eq "unknown option: said" "varnolet: Unknown option 'frobnicate'." sed -n 1p <<<"$err"

# --autostart: the entry goes under $XDG_CONFIG_HOME (a private folder here) and comes off again.
entry=$XDG_CONFIG_HOME/autostart/varnolet.desktop
out=$(nodisp --autostart on); rc=$?
check_eq "--autostart on: status 0" 0 echo "$rc"
check_eq "--autostart on: says so" "autostart is on: $entry starts $exe at login" echo "$out"
check "--autostart on: entry written" test -f "$entry"
check_eq "autostart entry: Exec is this program" "Exec=$exe" grep '^Exec=' "$entry"
check "autostart entry: name" grep -qx 'Name=Varnolet' "$entry"
check_eq "autostart entry: TryExec is this program" "TryExec=$exe" grep '^TryExec=' "$entry"
check_eq "autostart entry: the installed icon's name" "Icon=org.varnolet.Varnolet" grep '^Icon=' "$entry"
if command -v desktop-file-validate >/dev/null; then
    check "autostart entry is a valid desktop entry" desktop-file-validate "$entry"
fi
other=$WORK/other-config
out=$(XDG_CONFIG_HOME=$other nodisp --autostart on)
check "XDG_CONFIG_HOME is followed" test -f "$other/autostart/varnolet.desktop"
out=$(HOME=$WORK/home2 XDG_CONFIG_HOME=relative nodisp --autostart on)
check "a relative XDG_CONFIG_HOME means ~/.config" test -f "$WORK/home2/.config/autostart/varnolet.desktop"
out=$(nodisp --autostart off); rc=$?
check_eq "--autostart off: status 0" 0 echo "$rc"
check "--autostart off: entry removed" test ! -e "$entry"
check "--autostart off: the rest of the folder kept" test -d "$XDG_CONFIG_HOME/autostart"
check_eq "--autostart off again: no failure" 0 sh -c "cd '$WORK' && env -u DISPLAY '$exe' --autostart off >/dev/null; echo \$?"
touch "$WORK/blocker"
err=$(XDG_CONFIG_HOME=$WORK/blocker nodisp --autostart on 2>&1 >/dev/null); rc=$?
check_eq "--autostart on where no folder can be: status 1" 1 echo "$rc"
check_eq "--autostart on where no folder can be: one line" "varnolet: cannot create the folder $WORK/blocker/autostart" echo "$err"
check "none of these wrote a settings file" test ! -e "$dir/varnolet.cfg" -a ! -e "$XDG_CONFIG_HOME/varnolet/varnolet.cfg"

# --check on the test's X server (openbox, no tray, no panel; ALSA's default is the capture file).
out=$(cd "$WORK" && "$exe" --check 2>"$WORK/check.err"); rc=$?
check_eq "--check: the clock cannot be seen, status 1" 1 echo "$rc"
check_eq "--check: display" "display: $DISPLAY (an X server answers)" sed -n 1p <<<"$out"
check_eq "--check: XWayland" "XWayland: no" sed -n 2p <<<"$out"
check_eq "--check: no tray" "system tray: no (the clock shows in the window's icon only)" sed -n 3p <<<"$out"
check_eq "--check: sound" "sound: ALSA's default device opens" sed -n 4p <<<"$out"
check "--check: bell on" grep -qx 'bell: on (volume [0-9]* %)' <<<"$(sed -n 5p <<<"$out")"
check_eq "--check: settings file" "settings file: $XDG_CONFIG_HOME/varnolet/varnolet.cfg (writable)" sed -n 6p <<<"$out"
check_eq "--check: no copy runs" "running copy: none for this settings file" sed -n 7p <<<"$out"
check_eq "--check: the hand-over's folder" "hand-over: through a socket in $XDG_RUNTIME_DIR (\$XDG_RUNTIME_DIR)" sed -n 8p <<<"$out"
check "--check: clock" grep -q '^clock: cannot be seen ' <<<"$(sed -n 9p <<<"$out")"
check_eq "--check: verdict" "not all is well: clock" sed -n 10p <<<"$out"
check "--check: nothing on stderr" test ! -s "$WORK/check.err"
check "--check: no settings file written" test ! -e "$dir/varnolet.cfg" -a ! -e "$XDG_CONFIG_HOME/varnolet/varnolet.cfg"

# No sound device: said, and status 1.
out=$(cd "$WORK" && ALSA_CONFIG_PATH=$E2E_ALSA/none.conf "$exe" --check 2>"$WORK/check.err"); rc=$?
check_eq "--check without sound: status 1" 1 echo "$rc"
check "--check without sound: said" grep -q "^sound: ALSA's default device does not open: " <<<"$out"
check_eq "--check without sound: verdict" "not all is well: sound, clock" tail -n 1 <<<"$out"
check "--check without sound: no ALSA chatter on stderr" test ! -s "$WORK/check.err"

# The settings place taken by a folder (root may write anywhere, so permissions prove nothing).
mkdir "$XDG_CONFIG_HOME/varnolet/varnolet.cfg"
out=$(cd "$WORK" && "$exe" --check 2>/dev/null); rc=$?
rmdir "$XDG_CONFIG_HOME/varnolet/varnolet.cfg"
check_eq "--check, settings unwritable: status 1" 1 echo "$rc"
check_eq "--check, settings unwritable: said" "settings file: $XDG_CONFIG_HOME/varnolet/varnolet.cfg (not writable: it is not a regular file)" sed -n 6p <<<"$out"

# Without a display: said, status 1, the other lines still there.
out=$(nodisp --check 2>/dev/null); rc=$?
check_eq "--check without a display: status 1" 1 echo "$rc"
check_eq "--check without a display: said" "display: none (DISPLAY is not set)" sed -n 1p <<<"$out"
check_eq "--check without a display: tray unknown" "system tray: unknown (no display)" sed -n 3p <<<"$out"
check_eq "--check without a display: verdict" "not all is well: display" tail -n 1 <<<"$out"

# With a system tray (an XEmbed tray host owns the tray selection).
if command -v trayer >/dev/null; then
    trayer >"$WORK/log/trayer.log" 2>&1 &
    track_pid $!
    tray_owned() { xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null && xdotool search --class trayer >/dev/null; }
    poll 5 tray_owned
    with_tray() { (cd "$WORK" && "$exe" --check 2>/dev/null | grep -qx 'system tray: yes'); }
    check_within "--check with a tray: found" 5 with_tray
fi
finish
