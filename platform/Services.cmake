# painting, fonts, text, the profile and the services
# Paths are relative to this file, wherever it is included from.
set(_varnolet_services_dir ${CMAKE_CURRENT_LIST_DIR})
set(_varnolet_services_sources
  Text.h Text.cpp
  AccessibleText.h AccessibleText.cpp
  ColorConversion.h
  CDC.h CDC.cpp
  ShapedText.h ShapedText.cpp
  ShapedLine.h ShapedLine.cpp
  FontConversion.h FontConversion.cpp
  CFontChooser.h CFontChooser.cpp
  CProfile.h CProfile.cpp
  IServices.h IServices.cpp
  CDataFailureReporter.h CDataFailureReporter.cpp
  RealServices.h RealServices.cpp
  CHelpWnd.h CHelpWnd.cpp
  WavePlayer.h WavePlayer.cpp
  WaveThread.h WaveThread.cpp
  ProgramLauncher.h ProgramLauncher.cpp
  ReminderActions.h ReminderActions.cpp
  WindowManagerHints.h WindowManagerHints.cpp
  ProgramScreen.h ProgramScreen.cpp
  WindowPlacement.h WindowPlacement.cpp
  MessageBoxFit.h MessageBoxFit.cpp
  StderrLine.h StderrLine.cpp
)
list(TRANSFORM _varnolet_services_sources PREPEND "${_varnolet_services_dir}/")
target_sources(varnolet_platform PRIVATE ${_varnolet_services_sources})

find_package(PkgConfig REQUIRED)
pkg_check_modules(VARNOLET_SOUND REQUIRED IMPORTED_TARGET sndfile alsa)
# The sound libraries' headers only: the wave player loads the libraries with the first sound.
target_include_directories(varnolet_platform PRIVATE ${VARNOLET_SOUND_INCLUDE_DIRS})
target_link_libraries(varnolet_platform PRIVATE PkgConfig::XCB ${CMAKE_DL_LIBS})

# Where the user guide is installed (res/CMakeLists.txt), and in builds with tests the source
# tree's copy, the last place the help command looks.
include(GNUInstallDirs)
set(_varnolet_help_defs "VARNOLET_INSTALLED_HELP=\"${CMAKE_INSTALL_FULL_DATADIR}/varnolet/help/index.html\"")
if(VARNOLET_BUILD_TESTS)
  list(APPEND _varnolet_help_defs "VARNOLET_SOURCE_HELP=\"${PROJECT_SOURCE_DIR}/res/help/index.html\"")
endif()
set_source_files_properties(${_varnolet_services_dir}/RealServices.cpp PROPERTIES
  COMPILE_DEFINITIONS "${_varnolet_help_defs}")
