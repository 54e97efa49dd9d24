# What a screen reader reads of the real program, through a private accessibility bus.
# Included from tests/e2e/CMakeLists.txt.
foreach(script atspi_tree.py atspi_events.py)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/tools/${script} ${VARNOLET_E2E_TOOLS}/${script} COPYONLY)
endforeach()
varnolet_add_e2e_test(NAME e2e_a11y_screen_reader SCRIPT ${CMAKE_CURRENT_LIST_DIR}/a11y_screen_reader.sh
                      TIMEOUT 120)
