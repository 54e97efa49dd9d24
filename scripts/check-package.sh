#!/usr/bin/env bash
# Builds the Debian package of the Release build (the package preset, in build-package/) and
# checks it as a distribution would: lintian (an error fails; the warnings are printed), the
# installed launcher and metainfo, varnolet as its one program with no end-to-end test hook in it,
# and the installed program, unpacked into a scratch root (dpkg -x), started once on a virtual X
# server: --check, then a start that minimizes itself as a clock, ended by SIGTERM.
# Usage: scripts/check-package.sh [JOBS]
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
source tests/e2e/lib/xserver.sh

failed=0
ok() { printf 'ok   %s\n' "$1"; }
bad() { printf 'FAIL %s\n' "$1"; failed=1; }
check() { # check WHAT CMD...
    local what=$1
    shift
    if "$@"; then ok "$what"; else bad "$what"; fi
}

cmake --preset package >/dev/null || exit 1
cmake --build --preset package -j "$jobs" || exit 1
rm -f build-package/varnolet_*.deb
cpack --preset package >/dev/null || exit 1
deb=$(ls build-package/varnolet_*.deb)
echo "package: $deb"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/varnolet-package.XXXXXX") || exit 1
prog_pid=
cleanup() {
    [ -n "$prog_pid" ] && xs_stop_pid "$prog_pid" 5
    xserver_stop
    rm -rf "$tmp"
}
trap cleanup EXIT

# lintian: errors fail; the warnings left are listed in the README (Installing).
lintian --fail-on error --tag-display-limit 0 "$deb" >"$tmp/lintian.txt" 2>&1
lintian_rc=$?
sed 's/^/  lintian: /' "$tmp/lintian.txt"
check "lintian finds no error" test "$lintian_rc" -eq 0

# The sound libraries are loaded when the first sound plays, so dpkg-shlibdeps cannot see them:
# the package names them itself, or a minimal install plays every wave file silently.
recommends=$(dpkg-deb -f "$deb" Recommends)
depends=$(dpkg-deb -f "$deb" Depends)
echo "  Depends: $depends"
echo "  Recommends: $recommends"
names_package() { grep -qE "(^|[ ,|])$1( |,|$)" <<<"$depends, $recommends"; }
for lib in libsndfile1 libasound2; do
    check "the package names $lib (Depends or Recommends)" names_package "$lib"
done

root=$tmp/root
check "dpkg -x unpacks it" dpkg -x "$deb" "$root"
exe=$root/usr/bin/varnolet
id=org.varnolet.Varnolet
desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
for f in "$exe" "$desktop" "$metainfo" "$root/usr/share/varnolet/help/index.html" \
    "$root/usr/share/man/man1/varnolet.1.gz" "$root/usr/share/doc/varnolet/copyright" \
    "$root/usr/share/doc/varnolet/changelog.gz" "$root/usr/share/icons/hicolor/scalable/apps/$id.svg"; do
    check "packaged: ${f#"$root"}" test -s "$f"
done
check "the copyright file carries the MIT license" grep -qx 'License: MIT' "$root/usr/share/doc/varnolet/copyright"
check "the launcher passes desktop-file-validate" desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.txt" 2>&1
appstream_rc=$?
sed 's/^/  appstreamcli: /' "$tmp/appstream.txt"
check "the metainfo passes appstreamcli validate without a warning" test "$appstream_rc" -eq 0
check "the packaged program has no test hook" sh -c "! grep -qa VARNOLET_TEST_LOG '$exe'"
programs=$(cd "$root" && find . -type f -perm /111 | sort | tr '\n' ' ')
echo "  programs: $programs"
check "its one program is usr/bin/varnolet" test "$programs" = "./usr/bin/varnolet "

# The installed program on a virtual X server, with a home of its own.
mkdir -p "$tmp/home" "$tmp/config" "$tmp/runtime" && chmod 700 "$tmp/runtime"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
export ALSA_CONFIG_PATH=$PWD/tests/e2e/alsa/capture.conf ALSA_CAPTURE_FILE=$tmp/alsa.raw
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
xserver_start "$tmp" || exit 1
# A desktop has a panel with a tray to show the clock in; a bare window manager has none, and the
# program would then say so instead of minimizing.
trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 22 \
    >"$tmp/trayer.txt" 2>&1 &
trayer_pid=$!
tray_up() { xdotool search --class trayer >/dev/null 2>&1; }
check "a tray is up for the clock" xs_poll 5 tray_up
"$exe" --check >"$tmp/check.txt" 2>&1
check_rc=$?
sed 's/^/  --check: /' "$tmp/check.txt"
check "--check: all is well" test "$check_rc" -eq 0

"$exe" >"$tmp/run.txt" 2>&1 &
prog_pid=$!
window() { xdotool search --all --pid "$prog_pid" --name . 2>/dev/null | while read -r w; do
    xprop -id "$w" WM_STATE 2>/dev/null | grep -q 'window state' && echo "$w" && break
done | grep .; }
win=
xs_poll 10 window && win=$(window)
check "the installed program shows its window" test -n "$win"
iconic() { xprop -id "$win" WM_STATE | grep -q Iconic; }
check "it minimizes itself as a clock" xs_poll 10 iconic
wm_class=$(xprop -id "$win" WM_CLASS 2>/dev/null | sed -n 's/.*", "\(.*\)"$/\1/p')
check "its WM_CLASS ($wm_class) is the launcher's StartupWMClass" grep -qx "StartupWMClass=$wm_class" "$desktop"
kill -TERM "$prog_pid"
gone() { ! kill -0 "$prog_pid" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$prog_pid/stat" 2>/dev/null)" = Z ]; }
check "SIGTERM ends it" xs_poll 10 gone
wait "$prog_pid"
run_rc=$?
prog_pid=
check "exit status 0" test "$run_rc" -eq 0
[ -s "$tmp/run.txt" ] && sed 's/^/  stderr: /' "$tmp/run.txt"
kill "$trayer_pid" 2>/dev/null

if [ "$failed" -ne 0 ]; then
    echo "check-package: FAILED"
    exit 1
fi
echo "check-package: the package is sound"
