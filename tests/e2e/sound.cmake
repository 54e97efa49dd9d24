# The wave player on a paced sound device: a private PulseAudio null sink behind ALSA's pulse
# plugin. Included from tests/e2e/CMakeLists.txt.

# Plays a WAV with the program's WavePlayer and prints how long Play took.
varnolet_e2e_tool(wave_pacing_probe ${CMAKE_CURRENT_LIST_DIR}/tools/wave_pacing_probe.cpp)
target_link_libraries(wave_pacing_probe PRIVATE varnolet::platform)

# The probe is the program under test here, so the test does not wait for the program itself.
varnolet_add_e2e_test(NAME e2e_sound_paced SCRIPT ${CMAKE_CURRENT_LIST_DIR}/sound_paced.sh TIMEOUT 60
                      PROGRAM $<TARGET_FILE:wave_pacing_probe>)
