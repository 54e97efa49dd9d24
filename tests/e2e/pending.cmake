# Pop-ups that survive a restart, end to end: a pop-up left unacknowledged at SIGTERM comes back
# at the next start without its actions, one waiting behind it with them; a damaged pending file
# is set aside.
# Included from tests/e2e/CMakeLists.txt.
varnolet_add_e2e_test(NAME e2e_pending_restart SCRIPT ${CMAKE_CURRENT_LIST_DIR}/pending_restart.sh TIMEOUT 120)
varnolet_add_e2e_test(NAME e2e_pending_damaged SCRIPT ${CMAKE_CURRENT_LIST_DIR}/pending_damaged.sh TIMEOUT 60)
varnolet_add_e2e_test(NAME e2e_pending_queue SCRIPT ${CMAKE_CURRENT_LIST_DIR}/pending_queue.sh TIMEOUT 120 HOOK)
