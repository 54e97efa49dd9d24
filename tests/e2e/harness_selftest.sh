#!/usr/bin/env bash
# The e2e harness proves itself on xclock (VARNOLET_BIN points at it): private desktop,
# window lookup and states, screenshots, icon decoding, mouse and keyboard, the bell watcher,
# the ALSA capture, the marker program, the runner and the clean-up on exit.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"

# ---- the desktop is ours
check_eq "Xvfb holds the lock of our display" "$XSERVER_PID" tr -dc 0-9 <"/tmp/.X${DISPLAY#:}-lock"
check "openbox manages the display" sh -c 'wmctrl -m | grep -qx "Name: Openbox"'
check_eq "private runtime dir, mode 700" 700 stat -c %a "$XDG_RUNTIME_DIR"
check "private config dir" test "$XDG_CONFIG_HOME" = "$WORK/config" -a -d "$XDG_CONFIG_HOME"

# ---- a private copy of the program, started and found by pid
dir=$(copy_program clock)
check "copy beside nothing else" test -x "$dir/$(basename "$VARNOLET_BIN")" -a "$dir" = "$WORK/prog-clock"
start_program clock -- -geometry 160x160+300+200 -bg '#00ff00' -title 'e2e clock'
pid=$(prog_pid clock)
t0=$(now_ms)
w=$(wait_window "$pid" 5 viewable)
check "window of the pid found and viewable" viewable "$w"
echo "# window $w viewable $(($(now_ms) - t0)) ms after start"
check "the copy runs, in its own working directory" test "$(readlink "/proc/$pid/exe")" = "$(prog_exe clock)" \
    -a "$(readlink "/proc/$pid/cwd")" = "$WORK/cwd-clock"
check_eq "no signal ignored by the program, even under nohup" 0000000000000000 \
    sh -c "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$pid/status"
check "state Normal" normal "$w"
check_eq "title" "e2e clock" window_title "$w"
check "size from the geometry" size_is "$w" 160 160
check_eq "managed windows of the pid" "$w" managed_windows "$pid"
read -r x y _ _ < <(win_geom "$w")

# ---- screenshot and pixels
screenshot "$WORK/shot1.png"
check "screenshot is 1280x1024" sh -c "identify -format %wx%h '$WORK/shot1.png' | grep -qx 1280x1024"
check "window background green in its corner" pixel_is "$WORK/shot1.png" $((x + 2)) $((y + 2)) '#00FF00'
check "root black far away" pixel_is "$WORK/shot1.png" 5 5 '#000000'
check_not "pixel_is can fail" pixel_is "$WORK/shot1.png" 5 5 '#00FF00'
check "count_color counts the green corner" test "$(count_color "$WORK/shot1.png" '#00FF00' 4x4+$x+$y)" -eq 16

# ---- _NET_WM_ICON decoding: a 2x2 icon set from outside, plus a 1x1 one
xprop -id "$w" -f _NET_WM_ICON 32c -set _NET_WM_ICON \
    "1,1,0xff0000ff,2,2,0xffff0000,0xff00ff00,0x800000ff,0x00000000"
check_eq "icon sizes listed" $'1x1\n2x2' icon_png "$w" "$WORK/icon.png"
check "largest icon written, opaque red top-left" pixel_is "$WORK/icon.png" 0 0 '#FF0000FF'
check "alpha kept (half-transparent blue)" pixel_is "$WORK/icon.png" 0 1 '#0000FF80'
check "transparent pixel" pixel_is "$WORK/icon.png" 1 1 '#00000000'
icon_png "$w" "$WORK/icon1.png" 1x1 >/dev/null
check "chosen size" pixel_is "$WORK/icon1.png" 0 0 '#0000FFFF'

# ---- iconic, normal, withdrawn as the WM sees them
iconify "$w"
check_within "iconified from outside: Iconic, HIDDEN, unmapped" 3 iconic "$w"
check_eq "an iconic window is still found as managed" "$w" wait_window "$pid" 2 iconic
screenshot "$WORK/shot2.png"
check "no green on screen while iconic" pixel_is "$WORK/shot2.png" $((x + 2)) $((y + 2)) '#000000'
restore "$w"
check_within "restored: Normal again" 3 normal "$w"
xdotool windowunmap "$w"
check_within "unmapped by the client: withdrawn" 3 withdrawn "$w"
check_not "withdrawn is not iconic" iconic "$w"
xdotool windowmap "$w"
check_within "mapped again: Normal" 3 normal "$w"

# ---- mouse: drag the title bar, double click it
read -r x y _ _ < <(win_geom "$w")
read -r _ _ top _ < <(frame_extents "$w")
check "openbox frame has a title bar" test "${top:-0}" -gt 5
t0=$(now_ms)
mouse_to 50 50
mouse_to 50 50
check "mouse_to the pointer's own position returns at once" test $(($(now_ms) - t0)) -lt 2000
check_not "mouse_to off the screen fails, bounded" mouse_to 5000 5000
tx=$((x + 80)) ty=$((y - top / 2))
drag "$tx" "$ty" $((tx + 60)) $((ty + 40))
check_within "title bar drag moved the window by the mouse's travel" 3 pos_is "$w" $((x + 60)) $((y + 40))
dclick_at $((tx + 60)) $((ty + 40))
check_within "double click on the title bar maximizes" 3 has_net_state "$w" _NET_WM_STATE_MAXIMIZED_VERT

# ---- keyboard and focus (xclock takes no focus, xmessage does, but sets no _NET_WM_PID):
# Return presses the
# default button; wait_exit sees the program end by itself and keeps its status
copy_program msg /usr/bin/xmessage >/dev/null
start_program msg -- -buttons no:2,yes:3 -default yes "e2e message"
w2=$(wait_class_window Xmessage 5)
check "second program has another window" test -n "$w2" -a "$w2" != "$w"
check "activate gives it the focus" activate "$w2"
check_eq "title of a second copy" xmessage window_title "$w2"
keys "$w2" Return
check "Return ends it; wait_exit returns" wait_exit msg 5
check_eq "its exit status is kept" 3 echo "${PROG_RC[msg]:-}"
check_within "its window is gone" 3 gone "$w2"
start_program msg -- -buttons ok:0 "again"
w2=$(wait_class_window Xmessage 5)
keys "$w2" alt+F4
check "Alt+F4 closes it through openbox" wait_exit msg 5

# ---- the bell
check "bell watcher ready" bell_watch_start
check_eq "no bell before" 0 bell_count
ring_bell
check_within "one bell seen" 3 bell_count_is 1
sleep 0.3
check "exactly one bell" bell_count_is 1
check "bell line has its fields" grep -Eq '^BELL percent=-?[0-9]+ pitch=[0-9]+ duration=[0-9]+ window=0x' "$BELL_LOG"

# ---- sound through capture.conf
wav_make "$WORK/t.wav" 0.25 44100 2 >/dev/null
if [ -x "$E2E_TOOLS/playwav" ]; then
    check "playwav through capture.conf" timeout 10 "$E2E_TOOLS/playwav" "$WORK/t.wav"
    check "capture holds exactly the wav's samples" wav_same "$WORK/t.wav" "$ALSA_CAPTURE_FILE"
    t0=$(now_ms)
    check "no sound device: playback fails" bash -c "ALSA_CONFIG_PATH='$E2E_ALSA/none.conf' timeout 5 '$E2E_TOOLS/playwav' '$WORK/t.wav' 2>/dev/null; test \$? -eq 2"
    check "... and fast" test $(($(now_ms) - t0)) -lt 1000
    check "a text file does not play" bash -c "echo hello >'$WORK/t.txt'; timeout 5 '$E2E_TOOLS/playwav' '$WORK/t.txt' 2>/dev/null; test \$? -eq 1"
else
    check "playwav was built (needs libasound2-dev and libsndfile1-dev)" false
fi
raw=$WORK/fake.raw
python3_extract() { "$PYTHON" -c 'import sys, wave; w = wave.open(sys.argv[1]); sys.stdout.buffer.write(w.readframes(w.getnframes()))' "$1"; }
python3_extract "$WORK/t.wav" >"$raw"
check "wav_same on the wav's own data" wav_same "$WORK/t.wav" "$raw"
head -c 4096 /dev/zero >>"$raw"
check "zero padding: prefix passes" wav_prefix "$WORK/t.wav" "$raw"
check_not "zero padding: same fails" wav_same "$WORK/t.wav" "$raw"
printf '\001' >>"$raw"
check_not "non-zero after the data: prefix fails" wav_prefix "$WORK/t.wav" "$raw"
python3_extract "$WORK/t.wav" >"$raw"
printf '\377' | dd of="$raw" bs=1 seek=1000 conv=notrunc status=none
check_not "one changed byte fails" wav_same "$WORK/t.wav" "$raw"
check "... and is found" sh -c "'$PYTHON' '$(tool wavtool.py)' same '$WORK/t.wav' '$raw' | grep -q 'first difference at byte 1000 (frame 250)'"
python3_extract "$WORK/t.wav" | head -c 4000 >"$raw"
check_not "short capture fails prefix" wav_prefix "$WORK/t.wav" "$raw"

# ---- the marker program
mkdir -p "$WORK/m"
(cd "$WORK/m" && setsid "$(tool marker.sh)" "$WORK/marker.txt" alpha 'b c' '')
(cd "$WORK/m" && "$(tool marker.sh)" "$WORK/marker.txt" second)
check_eq "one line per start" 2 grep -c ' end$' "$WORK/marker.txt"
line=$(head -n 1 "$WORK/marker.txt")
check "args kept apart, empty one too" grep -q "argc=3 argv=\[alpha\]\[b c\]\[\] end" <<<"$line"
check "cwd recorded" grep -q "cwd=$WORK/m " <<<"$line"
check "own session under setsid (sid = pid)" bash -c "[[ '$line' =~ pid=([0-9]+)\ .*sid=([0-9]+) ]] && [ \${BASH_REMATCH[1]} = \${BASH_REMATCH[2]} ]"

# ---- stopping
check "stop_program: ended on SIGTERM" stop_program clock
check_within "window gone after stop" 3 gone "$w"

# ---- the runner and the clean-up, in scripts of their own
inner=$WORK/inner.sh
cat >"$inner" <<EOF
source "$E2E_LIB/xenv.sh"
check one true
check two false
finish
EOF
out=$(XENV_NO_X=1 XENV_KEEP=0 bash "$inner" 2>&1)
rc=$?
check_eq "closing line counts passes and failures" "1 passed, 1 failed" echo "${out##*$'\n'}"
check_eq "status 1 on a failure" 1 echo "$rc"
check "the failure says what" grep -q "^FAIL - two" <<<"$out"

cat >"$inner" <<EOF
source "$E2E_LIB/xenv.sh"
echo "xvfb=\$XSERVER_PID wm=\$XSERVER_WM_PID work=\$WORK"
start_program sleeper -- 60
echo "prog=\$(prog_pid sleeper)"
check "started" prog_running sleeper
exit 3
EOF
out=$(VARNOLET_BIN=/bin/sleep XENV_KEEP=0 bash "$inner" 2>&1)
rc=$?
check_eq "a script that stops early fails" 1 echo "$rc"
check "... and says so" grep -q "ended before finish" <<<"$out"
ipids=$(sed -n 's/.*xvfb=\([0-9]*\) wm=\([0-9]*\) .*/\1 \2/p; s/^prog=\([0-9]*\)/\1/p' <<<"$out" | tr '\n' ' ')
iwork=$(sed -n 's/.* work=//p' <<<"$out")
check "its Xvfb, openbox and program are stopped" bash -c "[ \$(wc -w <<<'$ipids') -eq 3 ] && for p in $ipids; do ! kill -0 \$p 2>/dev/null || exit 1; done"
check "its work dir is removed" test -n "$iwork" -a ! -e "$iwork"

finish
