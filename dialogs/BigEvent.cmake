# The Big Event dialog.
target_sources(varnolet_dialogs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CBigEventDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/CBigEventDlg.cpp
)
