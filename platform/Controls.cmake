# the dialog builder and command routing
target_sources(varnolet_platform PRIVATE
  DialogTemplate.h
  CommandRouting.h
  CommandRouter.h CommandRouter.cpp
  CDialog.h CDialog.cpp
  CSpinBar.h CSpinBar.cpp
  DialogColors.h DialogColors.cpp
  DialogUnits.h DialogUnits.cpp
)
