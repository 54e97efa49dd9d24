# The Debian package: cpack -G DEB in a Release build folder (the release preset's build-release).
# Its dependencies come from dpkg-shlibdeps; the files are those `cmake --install` puts in place,
# under /usr, with the changelog and the copyright file in share/doc/varnolet.
include(GNUInstallDirs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnolet)
set(CPACK_PACKAGE_VENDOR "The Varnolet developers")
set(CPACK_PACKAGE_CONTACT "${VARNOLET_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop clock with a Big Event count and reminders")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Varnolet shows the time as a clock face in its minimized window's icon,\n"
       "in the system tray or in a small borderless window above all others.\n"
       "Restored, its window counts the time since or till one chosen moment,\n"
       "the Big Event. Scheduled reminders, once, daily, weekly, monthly or\n"
       "yearly, pop up a message, ring the bell, play a wave file or start a\n"
       "program.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VARNOLET_HOMEPAGE}")
# The sound libraries are loaded when the first sound plays (a clock that never plays one does
# not load them), so dpkg-shlibdeps does not see them: named here, or a minimal install plays
# every wave file silently. Recommended, not required: without them the clock runs and
# `varnolet --check` says that sound is missing. (The guide has a window of its own: no
# browser, and so no xdg-utils, is needed.)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsndfile1, libasound2")

include(CPack)
