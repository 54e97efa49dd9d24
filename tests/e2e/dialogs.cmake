# The dialogs end to end: the Events commands driven through the real menus and dialogs by
# keyboard, and what they leave in the settings file. Included from tests/e2e/CMakeLists.txt.
varnolet_add_e2e_test(NAME e2e_dialogs_schedule SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_schedule.sh TIMEOUT 90)
varnolet_add_e2e_test(NAME e2e_dialogs_bigevent SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_bigevent.sh TIMEOUT 90)
varnolet_add_e2e_test(NAME e2e_dialogs_fonts SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_fonts.sh TIMEOUT 60)
# The dialogs' contrast table on a dark GTK desktop: the controls tests under X.
varnolet_add_e2e_test(NAME e2e_dialogs_dark_desktop SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dialogs_dark_desktop.sh
                      TIMEOUT 60 PROGRAM $<TARGET_FILE:controls_tests>)
