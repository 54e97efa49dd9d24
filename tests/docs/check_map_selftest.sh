#!/usr/bin/env bash
# check_map.sh on a small tree of its own: a page that cites only what the tree holds passes, and
# a page with a wrong word of each kind fails, naming each of them and nothing else.
set -uo pipefail
check=$(dirname "${BASH_SOURCE[0]}")/check_map.sh
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

mkdir -p "$root/model" "$root/tests/e2e" "$root/docs"
cat >"$root/model/Thing.h" <<'CODE'
#pragma once
// A forward declaration defines nothing:
class Elsewhere;
class Thing final {
public:
    void Go();
    int m_count = 0;
};
bool FreeCall(int x);
CODE
printf 'int Helper(int x) {\n    return x;\n}\n' >"$root/model/Thing.cpp"
printf 'helper_fn() { :; }\n' >"$root/tests/e2e/run.sh"
printf 'option(VARNOLET_FAKE_OPTION "x" ON)\nadd_test(NAME docs_fake COMMAND true)\n' >"$root/CMakeLists.txt"

cat >"$root/docs/good.md" <<'PAGE'
The thing is `Thing` in `model/Thing.h` (also model/Thing.cpp, `Thing.h`), with `Thing::Go`,
`Thing::m_count`, `FreeCall()`, `Helper` and `helper_fn`; see `tests/e2e/*.sh`, `docs_fake`,
`VARNOLET_FAKE_OPTION` and the folder model/. Not checked: `QWidget`, `std::vector`, `ctest`,
`--add`, `a phrase`, `$HOME/.config/x`.
```
Missing::Name `Missing`
```
PAGE
cat >"$root/docs/bad.md" <<'PAGE'
Wrong: `model/Thang.h`, model/Gone.cpp, `Thang.h`, `Thang`, `Thing::Stop`, `m_total`,
`VARNOLET_NO_OPTION`, `docs_gone`, `tests/e2e/*.py`, `Elsewhere`. Right: `Thing`.
PAGE

failed=0
expect() {
    if "$@"; then echo "ok: $desc"; else echo "FAILED: $desc"; failed=1; fi
}

out=$(bash "$check" "$root/docs/good.md" "$root" 2>&1)
rc=$?
desc="a page of true names passes" expect test "$rc" -eq 0
[ "$rc" -eq 0 ] || echo "$out"

out=$(bash "$check" "$root/docs/bad.md" "$root" 2>&1)
rc=$?
desc="a page with wrong names fails" expect test "$rc" -eq 1
for word in model/Thang.h model/Gone.cpp Thang.h Thang Thing::Stop m_total VARNOLET_NO_OPTION docs_gone \
    'tests/e2e/\*.py' Elsewhere; do
    desc="it names \`$word\`" expect grep -q "\`$word\` " <<<"$out"
done
desc="it names only the wrong ones (10 lines)" expect test "$(grep -c '^bad.md: ' <<<"$out")" -eq 10

printf 'No names at all.\n' >"$root/docs/empty.md"
desc="a page that cites nothing fails" expect bash -c '! bash "$0" "$1" "$2" >/dev/null 2>&1' "$check" \
    "$root/docs/empty.md" "$root"
exit "$failed"
