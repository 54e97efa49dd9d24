# Desktop integration end to end: the command line, the installed program, the README's pictures.
# Included from tests/e2e/CMakeLists.txt.
varnolet_add_e2e_test(NAME e2e_desktop_cli SCRIPT ${CMAKE_CURRENT_LIST_DIR}/desktop_cli.sh TIMEOUT 90)
if(TEST e2e_desktop_cli)
  set_property(TEST e2e_desktop_cli APPEND PROPERTY ENVIRONMENT "VARNOLET_VERSION=${PROJECT_VERSION}")
endif()

varnolet_add_e2e_test(NAME e2e_desktop_install SCRIPT ${CMAKE_CURRENT_LIST_DIR}/desktop_install.sh TIMEOUT 120)
if(TEST e2e_desktop_install)
  set_property(TEST e2e_desktop_install APPEND PROPERTY ENVIRONMENT
               "VARNOLET_VERSION=${PROJECT_VERSION};VARNOLET_BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()

# The README's pictures: written into docs/screenshots/ of the source tree, so only on request,
# never in the ordinary run:  ctest -C screenshots -L screenshots
varnolet_e2e_tool(make_demo_settings ${CMAKE_CURRENT_LIST_DIR}/tools/make_demo_settings.cpp)
target_link_libraries(make_demo_settings PRIVATE varnolet::model)
if(TARGET varnolet)
  get_property(_desktop_tools GLOBAL PROPERTY VARNOLET_E2E_TOOLS)
  add_test(NAME e2e_desktop_screenshots CONFIGURATIONS screenshots
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/desktop_screenshots.sh)
  set_tests_properties(e2e_desktop_screenshots PROPERTIES
    LABELS "screenshots"
    TIMEOUT 300
    SKIP_RETURN_CODE 77
    ENVIRONMENT "VARNOLET_BIN=$<TARGET_FILE:varnolet>;E2E_TOOLS=${_desktop_tools};E2E_LIB=${CMAKE_CURRENT_LIST_DIR}/lib;E2E_ALSA=${CMAKE_CURRENT_LIST_DIR}/alsa;VARNOLET_SCREENSHOTS_DIR=${PROJECT_SOURCE_DIR}/docs/screenshots")
endif()
