# the dialog builder and command routing
# Paths are relative to this file, wherever it is included from.
set(_varnolet_controls_sources
  DialogTemplate.h
  DialogUnits.h DialogUnits.cpp
  DialogColors.h DialogColors.cpp
  DeferredStyleIcons.h DeferredStyleIcons.cpp
  CSpinBar.h CSpinBar.cpp
  CGroupBox.h CGroupBox.cpp
  OwnerModal.h OwnerModal.cpp
  CDialog.h CDialog.cpp
  CommandRouting.h
  CCommandRouter.h CCommandRouter.cpp
)
list(TRANSFORM _varnolet_controls_sources PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
target_sources(varnolet_platform PRIVATE ${_varnolet_controls_sources})
