# The desktop clock is never lost off the screen: a place wholly off it is brought back, one
# partly on stays. Included from tests/e2e/CMakeLists.txt, after shell.cmake (its tools).
varnolet_add_e2e_test(NAME e2e_deskclock_lost SCRIPT ${CMAKE_CURRENT_LIST_DIR}/deskclock_lost.sh TIMEOUT 90)
