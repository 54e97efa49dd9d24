# Reminders firing on the real program: the pop-up and its queue, the bell, a launched program,
# a wave file played to the capture device, and what the settings file holds afterwards.
# Included from tests/e2e/CMakeLists.txt.
varnolet_add_e2e_test(NAME e2e_reminders_popup SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_popup.sh TIMEOUT 120 HOOK)
varnolet_add_e2e_test(NAME e2e_reminders_wave SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_wave.sh TIMEOUT 120 HOOK)
# A Daily reminder firing past 2038-01-19 03:14:07 UTC and advanced to the next day.
varnolet_add_e2e_test(NAME e2e_reminders_2038 SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_2038.sh TIMEOUT 90 HOOK)

# The soak: four copies of the program under an accelerated faked clock across the daylight-saving
# changes, killed at random moments. About 7 minutes, so only when asked for:
#   cmake -DVARNOLET_SOAK=ON <build> && ctest --test-dir <build> -L soak --output-on-failure
option(VARNOLET_SOAK "Register the reminder soak test (label soak, about 7 minutes)" OFF)
if(VARNOLET_SOAK)
  varnolet_add_e2e_test(NAME e2e_reminders_soak SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_soak.sh TIMEOUT 900
                        LABELS soak)
endif()

# A wave file played on the sound thread: the clock goes on, the order of the actions holds, and
# a shutdown stops the sound at once (a private PulseAudio server plays it in real time).
varnolet_add_e2e_test(NAME e2e_reminders_sound SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_sound.sh TIMEOUT 120 HOOK)
# The pop-up's window-manager hints, its size from the profile, brought back when minimized.
varnolet_add_e2e_test(NAME e2e_reminders_popup_wm SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_popup_wm.sh TIMEOUT 120)
# Desktop notifications beside the pop-up (a recording server on a private session bus), and a
# late reminder's "Due ..." line in the window and the notification, across a restart.
varnolet_add_e2e_test(NAME e2e_reminders_notify SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_notify.sh TIMEOUT 120 HOOK)
# Snooze from the notification and from the command line, under a faked clock across the end of
# the year: the copy fires ten minutes later.
varnolet_add_e2e_test(NAME e2e_reminders_snooze SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_snooze.sh TIMEOUT 150 HOOK)
# A clock that ran ten years ahead set back while the program runs.
varnolet_add_e2e_test(NAME e2e_reminders_clock_back SCRIPT ${CMAKE_CURRENT_LIST_DIR}/reminders_clock_back.sh TIMEOUT 180 HOOK)
