# The tray clock end to end, under a small XEmbed tray (trayer): the icon clock's face in the
# tray while minimized, a click brings the window back. Included from tests/e2e/CMakeLists.txt.

# An icon painted into a tray's cell as Qt paints it, for exact comparisons.
varnolet_e2e_tool(paint_icon ${CMAKE_CURRENT_LIST_DIR}/tools/paint_icon.cpp)
target_link_libraries(paint_icon PRIVATE Qt6::Gui)

varnolet_add_e2e_test(NAME e2e_tray_clock SCRIPT ${CMAKE_CURRENT_LIST_DIR}/tray_clock.sh TIMEOUT 90 HOOK)

# The tray clock's tool tip, read as a screen reader reads it, keeps up with the count.
varnolet_add_e2e_test(NAME e2e_tray_tooltip SCRIPT ${CMAKE_CURRENT_LIST_DIR}/tray_tooltip.sh TIMEOUT 90)

# The clock where nothing can show it: the first start's message and --check.
varnolet_add_e2e_test(NAME e2e_tray_unseen SCRIPT ${CMAKE_CURRENT_LIST_DIR}/tray_unseen.sh TIMEOUT 90)

# A tray that comes up after the program: used at once.
varnolet_add_e2e_test(NAME e2e_tray_later SCRIPT ${CMAKE_CURRENT_LIST_DIR}/tray_later.sh TIMEOUT 90)
