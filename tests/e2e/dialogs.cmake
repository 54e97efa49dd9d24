# The dialogs end to end: the Events commands driven through the real menus and dialogs by
# keyboard, and what they leave in the settings file. Included from tests/e2e/CMakeLists.txt.
varnolet_add_e2e_test(NAME e2e_dialogs_schedule SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_schedule.sh TIMEOUT 90 HOOK)
varnolet_add_e2e_test(NAME e2e_dialogs_bigevent SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_bigevent.sh TIMEOUT 90 HOOK)
varnolet_add_e2e_test(NAME e2e_dialogs_fonts SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_fonts.sh TIMEOUT 60)
# The dialogs' contrast table on a dark GTK desktop: the controls tests under X.
varnolet_add_e2e_test(NAME e2e_dialogs_dark_desktop SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_dark_desktop.sh
                      TIMEOUT 60 PROGRAM $<TARGET_FILE:controls_tests>)
# The program's colour and file choosers under a dark GTK desktop theme.
varnolet_add_e2e_test(NAME e2e_dialogs_choosers_theme SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_choosers_theme.sh
                      TIMEOUT 60)
# A reminder pop-up that comes due over each of the three dialogs.
foreach(variant target new browse)
  varnolet_add_e2e_test(NAME e2e_dialogs_popup_over_${variant} SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_popup_over.sh
                        ARGS ${variant} TIMEOUT 120 HOOK)
endforeach()
# Message boxes and drop-down lists over the dialogs, painted on the screen.
varnolet_add_e2e_test(NAME e2e_dialogs_painted SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_painted.sh TIMEOUT 60)
# Dialogs centred by their frame on the monitor of the desktop clock.
varnolet_add_e2e_test(NAME e2e_dialogs_placement SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_placement.sh TIMEOUT 60)
# Browse over a 29 February: nothing asked, nothing written when nothing was changed.
varnolet_add_e2e_test(NAME e2e_dialogs_browse_unchanged SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_browse_unchanged.sh TIMEOUT 90)
