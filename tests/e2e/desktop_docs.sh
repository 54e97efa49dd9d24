#!/usr/bin/env bash
# The user guide and the manual page keep up with the program: every option that --help prints
# (long and short) is named in both, and each is present in the installed and the source form.
# The changelog names each command of --help (an option that does its work and exits), and the
# README says where to report bugs: the package's contact address.
XENV_NO_X=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
res=$E2E_SRC/../../res
guide=$res/help/index.html
manpage=$res/varnolet.1
[ -f "$guide" ] && [ -f "$manpage" ] || xenv_skip "no res/help/index.html and res/varnolet.1 beside the tests"

help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$VARNOLET_BIN" --help) || { check "--help runs" false; finish; }
# the option column of the "Options:" lines: "  -h, --help   Show..." -> -h --help
options=$(sed -n '/^Options:/,$p' <<<"$help" | sed -n 's/^  \(-[^ ].*\)$/\1/p' |
    sed 's/  .*//' | grep -oE -- '--?[a-z][a-z-]*')
check "--help lists options" test -n "$options"

# The guide as text (tags dropped), the manual page as man prints it.
guide_text=$(sed 's/<[^>]*>//g' "$guide")
man_text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$manpage" 2>/dev/null | col -b)
check "the manual page formats" test -n "$man_text"
names() { grep -qE -- "(^|[^a-z-])$1([^a-z-]|\$)" <<<"$2"; }
for option in $options; do
    check "the guide names $option" names "$option" "$guide_text"
    check "the manual page names $option" names "$option" "$man_text"
done

changelog=$res/debian/changelog
# an option's entry runs on over its wrapped lines; a command's ends in "and exit"
commands=$(sed -n '/^Options:/,$p' <<<"$help" | awk '
    /^  -/ { if (entry ~ /and +exit/) print first; first = ""; entry = $0
             for (i = 1; i <= NF; i++) if ($i ~ /^--[a-z]/) { first = $i; sub(/,$/, "", first); break }
             next }
    { entry = entry " " $0 }
    END { if (entry ~ /and +exit/) print first }' | grep -vx -- '--help\|--version')
check "--help has commands" test -n "$commands"
for option in $commands; do
    check "the changelog names $option" names "$option" "$(cat "$changelog")"
done
readme=$E2E_SRC/../../README.md
contact=$(sed -n 's/^set(VARNOLET_CONTACT ".*<\(.*\)>")$/\1/p' "$E2E_SRC/../../CMakeLists.txt")
check "the package has a contact address" test -n "$contact"
check "the README says where to report bugs ($contact)" \
    sh -c "sed -n '/^### Reporting bugs/,/^#/p' '$readme' | grep -qF '$contact'"
finish
