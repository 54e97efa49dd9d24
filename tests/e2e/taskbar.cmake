# The clock in real taskbars: icewm's, and tint2 on openbox. Included from tests/e2e/CMakeLists.txt.
foreach(panel icewm tint2)
  varnolet_add_e2e_test(NAME e2e_taskbar_${panel} SCRIPT ${CMAKE_CURRENT_LIST_DIR}/taskbar_panels.sh TIMEOUT 150
                        ARGS ${panel} HOOK)
endforeach()
