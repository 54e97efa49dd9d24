#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Varnolet need.
# Run as root or as a user with sudo. Safe to run again: apt-get skips what is there.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config qt6-base-dev libgl-dev libsndfile1-dev libasound2-dev libx11-dev
  libxcb1-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev clang-format
  tzdata faketime
  # a private message bus for the time-zone watcher's test of timedated's announcement
  dbus-daemon
  # instruction counts of the benchmarks (bench/view/tick_cost.sh --callgrind)
  valgrind
  # the real program on a virtual X server
  xvfb xauth x11-utils x11-apps x11-xserver-utils openbox xdotool wmctrl imagemagick python3
  # a small XEmbed system tray, for the tray clock's test
  trayer
  # real taskbars (icewm's, tint2) and OCR, for the icon clock's and the desktop clock's tests there
  icewm tint2 tesseract-ocr
  # paced playback for the wave player's timing test: a private sound server and ALSA's pulse plugin
  pulseaudio pulseaudio-utils libasound2-plugins
  # checks of the installed launcher and metainfo
  desktop-file-utils appstream
  # the Debian package: its dependencies (dpkg-shlibdeps) and its check
  dpkg-dev lintian
  # calendar programs and libraries that read the iCalendar export and write files for the import
  calcurse khal python3-icalendar python3-dateutil
  # the accessibility bus, for the screen-reader test
  dbus at-spi2-core python3-pyatspi
  # a recording notification server on a private session bus, for the desktop notifications' test
  python3-dbusmock
  # fonts: a Courier-compatible monospace and a sans-serif for dialogs
  fonts-dejavu-core fonts-liberation fontconfig
  # the dialogs' contrast test on a dark GTK desktop (Adwaita:dark)
  qt6-gtk-platformtheme
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
