#!/usr/bin/env bash
# The user guide and the manual page keep up with the program: every option that --help prints
# (long and short) is named in both, and each is present in the installed and the source form.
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
finish
