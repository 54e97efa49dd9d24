# Reminders firing on the real program: the pop-up and its queue, the bell, a launched program,
# a wave file played to the capture device, and what the settings file holds afterwards.
# Included from tests/e2e/CMakeLists.txt.
varnolet_add_e2e_test(NAME e2e_reminders_popup SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_popup.sh TIMEOUT 120)
varnolet_add_e2e_test(NAME e2e_reminders_wave SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_wave.sh TIMEOUT 120)
