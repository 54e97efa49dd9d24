# Desktop integration end to end: the command line, the installed program, the README's pictures.
# Included from tests/e2e/CMakeLists.txt.
varnolet_add_e2e_test(NAME e2e_desktop_cli SCRIPT ${CMAKE_CURRENT_LIST_DIR}/desktop_cli.sh TIMEOUT 90)
if(TEST e2e_desktop_cli)
  set_property(TEST e2e_desktop_cli APPEND PROPERTY ENVIRONMENT "VARNOLET_VERSION=${PROJECT_VERSION}")
endif()

varnolet_add_e2e_test(NAME e2e_desktop_install SCRIPT ${CMAKE_CURRENT_LIST_DIR}/desktop_install.sh TIMEOUT 120)
if(TEST e2e_desktop_install)
  set_property(TEST e2e_desktop_install APPEND PROPERTY ENVIRONMENT
               "VARNOLET_VERSION=${PROJECT_VERSION};VARNOLET_BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()

# The README's pictures, taken on every run into <build>/screenshots/ (never into the source tree:
# scripts/screenshots.sh copies them into docs/screenshots/).
varnolet_e2e_tool(make_demo_settings ${CMAKE_CURRENT_LIST_DIR}/tools/make_demo_settings.cpp)
target_link_libraries(make_demo_settings PRIVATE varnolet::model)
varnolet_add_e2e_test(NAME e2e_desktop_screenshots SCRIPT ${CMAKE_CURRENT_LIST_DIR}/desktop_screenshots.sh
                      TIMEOUT 180 LABELS screenshots)
if(TEST e2e_desktop_screenshots)
  set_property(TEST e2e_desktop_screenshots APPEND PROPERTY ENVIRONMENT
               "VARNOLET_SCREENSHOTS_DIR=${CMAKE_BINARY_DIR}/screenshots")
endif()

# scripts/virtual-display.sh (the run command without a display): where its picture goes, how it ends.
varnolet_add_e2e_test(NAME e2e_desktop_virtual_display SCRIPT ${CMAKE_CURRENT_LIST_DIR}/desktop_virtual_display.sh
                      TIMEOUT 90)

# --check under weston's XWayland.
varnolet_add_e2e_test(NAME e2e_desktop_xwayland SCRIPT ${CMAKE_CURRENT_LIST_DIR}/desktop_xwayland.sh TIMEOUT 60)

# The guide and the manual page name every option of --help.
varnolet_add_e2e_test(NAME e2e_desktop_docs SCRIPT ${CMAKE_CURRENT_LIST_DIR}/desktop_docs.sh TIMEOUT 30)

# The reminder commands of the command line and the iCalendar export, without a display.
configure_file(${CMAKE_CURRENT_LIST_DIR}/tools/ics_vs_agenda.py ${VARNOLET_E2E_TOOLS}/ics_vs_agenda.py COPYONLY)
varnolet_add_e2e_test(NAME e2e_cli_reminders SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cli_reminders.sh TIMEOUT 120)
# The export read by calcurse and khal, and calendars of theirs brought in with --import-ics.
varnolet_add_e2e_test(NAME e2e_cli_calendars SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cli_calendars.sh TIMEOUT 240)
varnolet_add_e2e_test(NAME e2e_cli_running_copy SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cli_running_copy.sh TIMEOUT 120 HOOK)
# The reminders published as a vdir, synced by vdirsyncer to a Radicale server on 127.0.0.1 and
# read back by khal through a second vdirsyncer pair.
configure_file(${CMAKE_CURRENT_LIST_DIR}/tools/khal_vs_agenda.py ${VARNOLET_E2E_TOOLS}/khal_vs_agenda.py COPYONLY)
varnolet_add_e2e_test(NAME e2e_cli_vdir SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cli_vdir.sh TIMEOUT 180)
varnolet_add_e2e_test(NAME e2e_cli_limits SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cli_limits.sh TIMEOUT 240)
# Where the command line writes: devices, FIFOs, sockets and links to them, folders, size limits.
varnolet_add_e2e_test(NAME e2e_cli_files SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cli_files.sh TIMEOUT 120)
# A long agenda in bounded memory: 2,000 daily reminders over ten years.
varnolet_add_e2e_test(NAME e2e_cli_agenda SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cli_agenda.sh TIMEOUT 300)
# Control characters from the settings file reach the terminal escaped.
varnolet_add_e2e_test(NAME e2e_cli_terminal SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cli_terminal.sh TIMEOUT 60)
