# painting, fonts, text, the profile and the services
# Paths are relative to this file, wherever it is included from.
set(_varnolet_services_dir ${CMAKE_CURRENT_LIST_DIR})
set(_varnolet_services_sources
  Text.h Text.cpp
  ColorConversion.h
  CDC.h CDC.cpp
  ShapedText.h ShapedText.cpp
  ShapedLine.h ShapedLine.cpp
  FontConversion.h FontConversion.cpp
  CProfile.h CProfile.cpp
  IServices.h IServices.cpp
  RealServices.h RealServices.cpp
  WavePlayer.h WavePlayer.cpp
  ProgramLauncher.h ProgramLauncher.cpp
)
list(TRANSFORM _varnolet_services_sources PREPEND "${_varnolet_services_dir}/")
target_sources(varnolet_platform PRIVATE ${_varnolet_services_sources})

find_package(PkgConfig REQUIRED)
pkg_check_modules(VARNOLET_SOUND REQUIRED IMPORTED_TARGET sndfile alsa)
pkg_check_modules(VARNOLET_XCB REQUIRED IMPORTED_TARGET xcb)
# The sound libraries' headers only: the wave player loads the libraries with the first sound.
target_include_directories(varnolet_platform PRIVATE ${VARNOLET_SOUND_INCLUDE_DIRS})
target_link_libraries(varnolet_platform PRIVATE PkgConfig::VARNOLET_XCB ${CMAKE_DL_LIBS})

# The user guide in the source tree, the last place the help command looks.
set_source_files_properties(${_varnolet_services_dir}/RealServices.cpp PROPERTIES
  COMPILE_DEFINITIONS "VARNOLET_SOURCE_HELP=\"${PROJECT_SOURCE_DIR}/res/help/index.html\"")
