#pragma once

#include "DialogTemplate.h"

// The dialog layouts, control for control in template order (which is the tab order).
const DialogTemplate& AboutDialogTemplate();    // 100, "Varnolet--Windows PC Clock"
const DialogTemplate& BigEventDialogTemplate(); // 102, "The Big Event"
const DialogTemplate& ScheduleDialogTemplate(); // 103, "Scheduled Reminder"; the Day list is the code's
const DialogTemplate& VerifyDialogTemplate();   // 105, "Verify"
