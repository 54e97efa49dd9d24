#!/usr/bin/env bash
# The settings file's limits and the truth of the command line's answers, with and without a
# running copy. The file keeps 32,767 reminders and strings of 65,535 bytes: past either, a change
# is refused in one line with status 2 and nothing written, the same through the running copy,
# which also carries a message of 1,500 euro signs. 50 changes at once with no clock running all
# succeed (each waits for the others' lock). A clock that takes a change and gives no answer
# leaves the command saying that the change may have been made and how to look. The box that says
# the settings were not saved holds no copy of the list: changes go on while it shows.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"

dir=$(copy_program main)
exe=$(prog_exe main)
cfg=$dir/varnolet.cfg
vn() {
    rc=0
    "$exe" "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
}
said() { grep -qxF -- "$1" "$WORK/err" || { echo "said: $(cat "$WORK/err")" >&2; return 1; }; }
count() { "$(tool make_settings)" --dump "$cfg" | sed -n 's/^reminders //p'; }
unchanged() { cmp -s "$WORK/before.cfg" "$cfg"; }
long=$(head -c 70000 /dev/zero | tr '\0' x)
euros=$(printf '€%.0s' $(seq 1500))
full="the list is full: the settings file keeps at most 32,767 reminders; nothing added"
too_long="the message is too long: 70,000 bytes, and the settings file keeps at most 65,535"

args=()
for _ in $(seq 1 32766); do args+=(--reminder 2000000000 --disabled); done
"$(tool make_settings)" "$cfg" "${args[@]}" --reminder 2000000000 --line "the last one" --popup --disabled || exit 1
check_eq "a list one short of full" 32767 count
vn --remove 32767
vn --add "daily 07:30" --message "Fills the list"
check_eq "the 32,767th reminder is taken" 0 echo "$rc"
check "and said" grep -q "^added reminder 32767: daily 07:30" "$WORK/out"
cp "$cfg" "$WORK/before.cfg"
vn --add "daily 07:31" --message "One too many"
check_eq "the 32,768th is refused with status 2" 2 echo "$rc"
check "in one line that names the limit" said "varnolet: $full"
check "nothing written" unchanged
vn --add "daily 07:32" --message "$long"
check_eq "a 70,000-byte message is refused with status 2" 2 echo "$rc"
check "saying it is too long" said "varnolet: $too_long"
check "nothing written" unchanged
vn --add "daily 07:32" --message "$long" --message "fine"
check "a long line of several is named" said \
    "varnolet: the message is too long: its line 1 is 70,000 bytes, and the settings file keeps at most 65,535"

start_program main
pid=$(prog_pid main)
w=$(wait_window "$pid" 10 managed)
check_within "the clock comes up on the full list" 10 iconic "$w"
vn --add "daily 07:31" --message "One too many"
check_eq "the running copy refuses the 32,768th with status 2" 2 echo "$rc"
check "in the same words" said "varnolet: $full (by the running Varnolet)"
vn --add "daily 07:32" --message "$long"
check_eq "a 70,000-byte message through the running copy: status 2" 2 echo "$rc"
check "the same answer, not 'does not answer'" said "varnolet: $too_long"
check "nothing written" unchanged
vn --remove 32767
check_eq "room made through the running copy" 0 echo "$rc"
vn --add "daily 07:33" --message "$euros"
check_eq "1,500 euro signs through the running copy" 0 echo "$rc"
check "are added" grep -q "^added reminder 32767: daily 07:33, .*(by the running Varnolet)" "$WORK/out"
check "and kept whole" sh -c "'$exe' --list --json | grep -qF '\"$euros\"'"

# A clock that takes the change and does not answer (stopped here, as a hung one would be).
kill -STOP "$pid"
vn --disable 32767
kill -CONT "$pid"
check_eq "no answer is status 1" 1 echo "$rc"
check "it says the change may have been made, and how to look" said \
    "varnolet: the running Varnolet that holds $cfg took the change but gave no answer (no answer in time); it may have been made: see varnolet --list"
check_within "as it was, once the clock goes on" 5 sh -c "'$exe' --list | grep -q '^32767  off'"
# Killed with the change sent: the same answer, whether or not it got as far as the file.
kill -STOP "$pid"
rc=0
"$exe" --enable 32767 >"$WORK/out" 2>"$WORK/err" &
asker=$!
sleep 1
kill -KILL "$pid"
wait "$asker" || rc=$?
wait_exit main 5
check_eq "a clock killed with the change sent: status 1" 1 echo "$rc"
check "it says the change may have been made" said \
    "varnolet: the running Varnolet that holds $cfg took the change but gave no answer (closed without an answer); it may have been made: see varnolet --list"
check "here it was not" sh -c "'$exe' --list | grep -q '^32767  off'"

# 50 changes at once with no clock running: each waits its turn for the lock.
many=$(copy_program many)
"$(tool make_settings)" "$many/varnolet.cfg" || exit 1
pids=()
for i in $(seq 1 50); do
    "$(prog_exe many)" --add "daily 08:$(printf %02d $((i % 60)))" --message "parallel $i" \
        >"$WORK/par-$i.out" 2>"$WORK/par-$i.err" &
    pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=$((failed + 1)); done
check_eq "50 parallel --add all succeed" 0 echo "$failed"
check_eq "none says a running Varnolet does not answer" 0 sh -c "cat '$WORK'/par-*.err | wc -l"
check_eq "and the list holds all 50" 50 sh -c "'$(prog_exe many)' --list | grep -c 'parallel '"
check_eq "each once" 50 sh -c "'$(prog_exe many)' --list | sed 's/.* //' | sort -u | wc -l"

# The failed save's box: shown, and changes go on meanwhile.
box() { xdotool search --all --onlyvisible --pid "$1" --name '^Settings Not Saved$' 2>/dev/null | _hex_ids | head -n 1 | grep .; }
small=$(copy_program small)
"$(tool make_settings)" "$small/varnolet.cfg" --reminder 2000000000 --line "$(printf 'w%.0s' $(seq 300))" --popup --disabled || exit 1
limit=$(($(stat -c %s "$small/varnolet.cfg") + 50))
wrap_program small "$(prog_exe small)" prlimit --fsize="$limit" --
start_program small
spid=$(prog_pid small)
sw=$(wait_window "$spid" 10 managed)
check_within "a clock that cannot write a larger file comes up" 10 iconic "$sw"
vn_small() { rc=0; "$WORK/small" "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?; }
vn_small --add "daily 09:00" --message "$(printf 'n%.0s' $(seq 120))"
check_eq "a change it cannot write: status 1" 1 echo "$rc"
check_within "the box says the settings were not saved" 5 box "$spid"
vn_small --remove 1
check_eq "with the box open, a change is made and written" 0 echo "$rc"
check "not refused as a dialog" sh -c "! grep -q 'a dialog is open' '$WORK/err'"
check "the file has it" sh -c "'$WORK/small' --list | grep -q '^ 1  on   daily 09:00'"
check "the box is still there" box "$spid"
keys "$(box "$spid")" Return
check "TERM ends that clock" stop_program small
finish
