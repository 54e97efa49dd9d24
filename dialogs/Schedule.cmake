# The Scheduled Reminder dialog and the save-changes prompt.
target_sources(varnolet_dialogs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CScheduleDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/CScheduleDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CVerifyDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/CVerifyDlg.cpp
)
