#!/usr/bin/env bash
# The program's pictures are its own: a clock that starts minimized loads no image plugin, nor
# does its main window when it comes up and paints its count over its background.
XENV_FRAMEBUFFER=1
source "${E2E_LIB:-$(dirname "$0")/lib}/xenv.sh"
source "$(dirname "$0")/shell_lib.sh"
start_panel || exit 1 # the clock is seen: a first start says nothing of how to see it

dir=$(copy_program light)
"$(tool make_settings)" "$dir/varnolet.cfg" || exit 1
start_program light
pid=$(prog_pid light)
w=$(wait_window "$pid" 5 managed)
check_within "comes up iconic" 5 iconic "$w"
sleep 2 # a few turns of the event loop and two ticks have run
image_plugins() { grep -c 'plugins/imageformats/' "/proc/$pid/maps" || true; }
check_eq "iconic: no image plugin loaded" 0 image_plugins

restore_main
check_within "the main window is painted" 5 painted_on_screen "$w"
check_eq "shown: no image plugin loaded" 0 image_plugins
check "SIGTERM ends it" stop_program light
finish
