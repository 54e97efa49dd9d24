# Following the system's time zone while the program runs. Included from tests/e2e/CMakeLists.txt.
varnolet_add_e2e_test(NAME e2e_zone_follow SCRIPT ${CMAKE_CURRENT_LIST_DIR}/zone_follow.sh TIMEOUT 90 HOOK)
# A start in another zone than the reminders were made in, and --enable of a reminder that is on.
varnolet_add_e2e_test(NAME e2e_reminders_restart SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_restart.sh TIMEOUT 150 HOOK)
