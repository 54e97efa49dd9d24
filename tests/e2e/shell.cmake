# The clock shell's end-to-end tests: start-up as a clock, shutdown, the desktop clock, the
# About box. Included from tests/e2e/CMakeLists.txt.

# A settings file with chosen options, written by the program's own model.
varnolet_e2e_tool(make_settings ${CMAKE_CURRENT_LIST_DIR}/tools/make_settings.cpp)
target_link_libraries(make_settings PRIVATE varnolet::model)
# The clock faces rendered off-screen, as the program paints them, for exact comparisons.
varnolet_e2e_tool(render_face ${CMAKE_CURRENT_LIST_DIR}/tools/render_face.cpp)
target_link_libraries(render_face PRIVATE varnolet::faces)

varnolet_add_e2e_test(NAME e2e_shell_first_start SCRIPT ${CMAKE_CURRENT_LIST_DIR}/shell_first_start.sh TIMEOUT 90 HOOK)
varnolet_add_e2e_test(NAME e2e_shell_signals SCRIPT ${CMAKE_CURRENT_LIST_DIR}/shell_signals.sh TIMEOUT 90)
varnolet_add_e2e_test(NAME e2e_shell_deskclock SCRIPT ${CMAKE_CURRENT_LIST_DIR}/shell_deskclock.sh TIMEOUT 90 HOOK)
varnolet_add_e2e_test(NAME e2e_shell_about SCRIPT ${CMAKE_CURRENT_LIST_DIR}/shell_about.sh TIMEOUT 90)
varnolet_add_e2e_test(NAME e2e_shell_platform SCRIPT ${CMAKE_CURRENT_LIST_DIR}/shell_platform.sh TIMEOUT 60)
varnolet_add_e2e_test(NAME e2e_shell_light_start SCRIPT ${CMAKE_CURRENT_LIST_DIR}/shell_light_start.sh TIMEOUT 60)
varnolet_add_e2e_test(NAME e2e_shell_one_copy SCRIPT ${CMAKE_CURRENT_LIST_DIR}/shell_one_copy.sh TIMEOUT 120)
varnolet_add_e2e_test(NAME e2e_shell_hand_over SCRIPT ${CMAKE_CURRENT_LIST_DIR}/shell_hand_over.sh TIMEOUT 150)
varnolet_add_e2e_test(NAME e2e_shell_unsaved SCRIPT ${CMAKE_CURRENT_LIST_DIR}/shell_unsaved.sh TIMEOUT 90)
# A FIFO in place of the zone file or a wave file never holds the clock up.
varnolet_add_e2e_test(NAME e2e_shell_fifos SCRIPT ${CMAKE_CURRENT_LIST_DIR}/shell_fifos.sh TIMEOUT 120 HOOK)
# A planted varnolet.cfg beside the program is not used; without a home nothing is written.
varnolet_add_e2e_test(NAME e2e_shell_settings_place SCRIPT ${CMAKE_CURRENT_LIST_DIR}/shell_settings_place.sh TIMEOUT 150)
