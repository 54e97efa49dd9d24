#!/usr/bin/env bash
# The three font commands through the real menus and chooser, by keyboard: Setup > Icon > Font,
# Setup > Display > Fonts > Background and > Time each open the chooser ("Select Font"), whose
# Sample box shows the font, and Enter
# (OK, nothing touched) leaves the settings file byte for byte as it was. Then a size of 72 typed
# into the Time font's chooser is refused with "Size must be between 4 and 60 points." (a message
# titled "Font") and the chooser stays open; 12 is taken, and only then does the file change.
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
program_copy main
golden_settings defaults.cfg "$dir/varnolet.cfg" || exit 1
cp "$dir/varnolet.cfg" "$WORK/original.cfg"
same_file() { cmp "$WORK/original.cfg" "$dir/varnolet.cfg"; }
written_since() { [ "$dir/varnolet.cfg" -nt "$1" ]; }

# The chooser as a screen reader sees it: its "Sample" box is the text "AaBbYyZz" in the chosen
# font, on the screen at least as high as a line of text (a box 0 px high shows no preview).
source "$(dirname "$0")/a11y_lib.sh"
sample_shown() {
    local height
    reads 'text|entry' '.*' 'AaBbYyZz' || return 1
    height=$(awk -F' [|] ' '{ split($5, size, "x"); print size[2] }' "$WORK/found.txt" | sort -n | tail -n 1)
    [ "${height:-0}" -ge 16 ] && return 0
    echo "the sample is ${height:-0} px high: $(cat "$WORK/found.txt")" >&2
    return 1
}

start_main "${A11Y_ENV[@]}"
restore_main

for menu in "i f:Icon > Font" "d f b:Display > Fonts > Background" "d f t:Display > Fonts > Time"; do
    path=${menu%%:*} name=${menu#*:}
    touch "$WORK/mark"
    # shellcheck disable=SC2086 # the menu path is one key per word
    keys "$w" alt+s $path
    check_within "Setup > $name opens the chooser" 5 dialog '^Select Font$'
    check_within "Setup > $name: the Sample box shows the font" 10 sample_shown
    keys "$(dialog '^Select Font$')" Return
    check_within "Enter closes it" 5 no_dialog '^Select Font$'
    check_within "OK wrote the settings file" 5 written_since "$WORK/mark"
    check "and left it byte for byte as it was ($name)" same_file
done

keys "$w" alt+s d f t
check_within "the Time font's chooser again" 5 dialog '^Select Font$'
f=$(dialog '^Select Font$')
# The size list offers exactly the sizes the chooser takes: the list whose items are all numbers.
listed_sizes() {
    tree | awk -F' [|] ' '
        { split($1, head, " "); depth = head[1]; role = substr($1, length(depth) + 2) }
        role == "list" { inlist = depth; items = ""; numbers = 1; next }
        inlist != "" && depth > inlist && role ~ /list item|table cell/ {
            if ($2 !~ /^[0-9]+$/) numbers = 0; items = items $2 " "; next }
        inlist != "" && depth <= inlist { if (numbers && items != "") print items; inlist = "" }
        END { if (inlist != "" && numbers && items != "") print items }' | head -n 1
}
check_eq "the size list offers 4 to 60 points, each" "$(seq -s ' ' 4 60) " listed_sizes
keys "$f" alt+s ctrl+a
type_into "$f" 72
keys "$f" Return
check_within "72 points is refused" 5 dialog '^Font$'
keys "$(dialog '^Font$')" Return
check_within "the message closes" 5 no_dialog '^Font$'
check "the chooser stays open" dialog '^Select Font$'
check "the settings file is untouched" same_file
keys "$f" alt+s ctrl+a
type_into "$f" 12
keys "$f" Return
check_within "12 points is taken" 5 no_dialog '^Select Font$'
check_within "and written" 5 sh -c "! cmp -s '$WORK/original.cfg' '$dir/varnolet.cfg'"

check "ends on TERM" stop_program main
check_eq "exit status" 0 echo "${PROG_RC[main]:-}"
finish
