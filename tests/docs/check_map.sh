#!/usr/bin/env bash
# The architecture page names only what the tree holds: every source path it cites in backticks
# exists, and every file, class, function, member or build name it cites in backticks is found in
# the code, so that a rename or a move that leaves the page behind fails here, naming the word.
#
#   check_map.sh [DOC [ROOT]]    DOC defaults to ROOT/docs/architecture.md, ROOT to this tree
#
# What a backticked word must be, by its form (fenced code blocks are not read); a path in the
# prose that begins with one of the tree's top folders (model/CEvent.cpp) is checked as well:
#   dir/File.cpp, dir/, tests/e2e/*.sh   a path under ROOT (a glob matches at least one file)
#   File.h, run.sh                       a file of that name somewhere in the tree
#   SOME_NAME, m_member, kConstant,      a word of the code (sources, CMake, scripts)
#   a_target_name
#   Name, Name::Member, Name()           Name is a file's base name, or is defined as a class,
#                                        struct, enum, namespace or alias, or declared as a
#                                        function in a header or a script; each ::Member is a word
#                                        of a file that is or defines Name
# Words of Qt (QPainter) and of the standard library (std::...), all-lowercase words (commands
# such as ctest), options (--add) and anything with a blank are not checked.
set -uo pipefail

root=${2:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
doc=${1:-$root/docs/architecture.md}
[ -f "$doc" ] || {
    echo "check_map: no page at $doc" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree's own files, without build folders and version control.
find "$root" \( -path "$root/build*" -o -path "$root/.git" \) -prune -o -type f -print >"$work/all"
grep -E '\.(h|cpp|c|in|cmake|sh|py|json)$|/CMakeLists\.txt$' "$work/all" >"$work/code"
sed 's#.*/##' "$work/all" | sort -u >"$work/basenames"
sed 's#.*/##; s#\.[^.]*$##' "$work/all" | sort -u >"$work/stems"
xargs -d '\n' grep -ohE '[A-Za-z_][A-Za-z0-9_]*' <"$work/code" | sort -u >"$work/words"
# Definitions: class/struct/enum/namespace Name followed by a body, a base or the line's end (not
# a forward declaration), aliases, and functions declared in headers or defined in scripts.
define_re='(class|struct|union|namespace|enum|enum class)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*([[:space:]]+final)?[[:space:]]*([:{]|$)'
xargs -d '\n' grep -ohE "$define_re" <"$work/code" |
    sed -E 's/[[:space:]]+final//; s/[[:space:]]*[:{]?$//; s/.*[[:space:]]//' >"$work/defs"
xargs -d '\n' grep -ohE 'using[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=' <"$work/code" |
    sed -E 's/using[[:space:]]+//; s/[[:space:]]*=$//' >>"$work/defs"
grep -E '\.h$' "$work/code" | xargs -d '\n' grep -ohE '\b[A-Za-z_][A-Za-z0-9_]*\(' |
    sed 's/($//' >>"$work/defs"
# functions defined at the start of a line of a source file: "int RunChange(", "bool Name("
grep -E '\.(cpp|c)$' "$work/code" | xargs -d '\n' grep -ohE '^[A-Za-z][A-Za-z0-9_:<>,*& ]*[[:space:]*&][A-Za-z_][A-Za-z0-9_]*\(' |
    sed -E 's/\($//; s/.*[^A-Za-z0-9_]//' >>"$work/defs"
grep -E '\.sh$' "$work/code" | xargs -d '\n' grep -ohE '^[A-Za-z_][A-Za-z0-9_]*\(\)' |
    sed 's/()$//' >>"$work/defs"
sort -u -o "$work/defs" "$work/defs"

has() { grep -qxF -- "$1" "$2"; }

# The files that are Name (Name.h, Name.cpp) or define it.
defining_files() {
    local name=$1
    grep -E "/$name\.[^/]*$" "$work/code"
    xargs -d '\n' grep -lE "(class|struct|union|namespace|enum|enum class)[[:space:]]+$name([[:space:]]+final)?[[:space:]]*([:{]|$)" <"$work/code"
}

checked=0
failed=0
fail() {
    echo "$(basename "$doc"): \`$1\` $2"
    failed=$((failed + 1))
}

check_word() {
    local w=$1
    checked=$((checked + 1))
    # a path under the tree
    if [[ $w =~ ^[A-Za-z0-9_.+-]+(/[A-Za-z0-9_.*+-]*)+$ ]]; then
        [[ $w == build* ]] && return
        compgen -G "$root/$w" >/dev/null || fail "$w" "is no path of the tree"
        return
    fi
    # a file by its name
    if [[ $w =~ ^[A-Za-z0-9_+-]+\.(h|cpp|c|cmake|sh|py|md|txt|in|json)$ ]]; then
        has "$w" "$work/basenames" || fail "$w" "is no file of the tree"
        return
    fi
    w=${w%()}
    [[ $w =~ ^[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*$ ]] || {
        checked=$((checked - 1))
        return
    }
    local head=${w%%::*}
    case $head in
    std | Q[A-Z]* | Qt) checked=$((checked - 1)); return ;;
    esac
    if [[ $head =~ ^[a-z] ]]; then
        if [[ $head =~ [A-Z_] ]]; then
            has "$head" "$work/words" || fail "$w" "is no word of the code"
        else
            checked=$((checked - 1))
        fi
        return
    fi
    if [[ $head =~ ^[A-Z][A-Z0-9_]+$ ]]; then
        has "$head" "$work/words" || fail "$w" "is no word of the code"
        return
    fi
    if ! has "$head" "$work/stems" && ! has "$head" "$work/defs"; then
        fail "$w" "names no file, class or function of the tree"
        return
    fi
    [[ $w == *::* ]] || return
    local files member
    files=$(defining_files "$head" | sort -u)
    local rest=${w#*::}
    while [ -n "$rest" ]; do
        member=${rest%%::*}
        member=${member#\~}
        if [ -z "$files" ] || ! xargs -d '\n' grep -qw -- "$member" <<<"$files"; then
            fail "$w" "has no $member where $head is defined"
            return
        fi
        [[ $rest == *::* ]] && rest=${rest#*::} || rest=
    done
}

awk '/^```/ {fence = !fence; next} !fence' "$doc" >"$work/prose"
# Backticked words outside fenced code blocks.
while IFS= read -r word; do
    [[ $word == *' '* || $word == -* || -z $word ]] && continue
    check_word "$word"
done < <(grep -oE '`[^`]+`' "$work/prose" | tr -d '`' | sort -u)
# Paths in the prose without backticks: words that begin with one of the tree's top folders.
folders='app|bench|cmake|dialogs|docs|faces|fuzz|ids|mainwnd|model|platform|res|scripts|tests'
while IFS= read -r path; do
    check_word "$path"
done < <(sed 's/`[^`]*`//g' "$work/prose" |
    grep -oE "(^|[^A-Za-z0-9_./-])($folders)/([A-Za-z0-9_.*+-]+/?)*" | sed -E 's#^[^a-z]##' | sort -u)

if [ "$checked" -eq 0 ]; then
    echo "check_map: $(basename "$doc") cites no path or name to check" >&2
    exit 1
fi
echo "check_map: $checked paths and names checked, $failed not found in the tree"
[ "$failed" -eq 0 ]
