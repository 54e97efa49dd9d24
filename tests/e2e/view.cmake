# The main view's end-to-end tests: the count and its wording on the real program.
# Included from tests/e2e/CMakeLists.txt.
varnolet_add_e2e_test(NAME e2e_view_count SCRIPT ${CMAKE_CURRENT_LIST_DIR}/view_count.sh TIMEOUT 90 HOOK)
