# Sourced by the benchmark scripts that count instructions with callgrind.

# bench_exe BUILD NAME: the benchmark NAME in build tree BUILD (under bench/, or at its top as the
# bench build puts it), or says how to build it and returns 1
bench_exe() {
    local exe
    for exe in "$1"/bench/*/"$2" "$1/$2"; do
        [ -x "$exe" ] && { echo "$exe"; return 0; }
    done
    echo "bench: no $2 in $1; build it first (--target $2)" >&2
    return 1
}

# callgrind_ir DUMP: the instructions a callgrind dump counted
callgrind_ir() { awk '/^summary:|^totals:/ {print $2; exit}' "$1"; }
