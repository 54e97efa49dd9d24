#pragma once

#include "Dialogs.h"

#include <gtest/gtest.h>

#include <string>

// The four dialog layouts as a test parameter, each test named after its dialog's id.
using TemplateAccessor = const DialogTemplate* (*)();

inline const DialogTemplate* About() {
    return &AboutDialogTemplate();
}
inline const DialogTemplate* BigEvent() {
    return &BigEventDialogTemplate();
}
inline const DialogTemplate* Schedule() {
    return &ScheduleDialogTemplate();
}
inline const DialogTemplate* Verify() {
    return &VerifyDialogTemplate();
}

inline auto AllTemplates() {
    return testing::Values(&About, &BigEvent, &Schedule, &Verify);
}

inline std::string TemplateTestName(const testing::TestParamInfo<TemplateAccessor>& p) {
    return "Dialog" + std::to_string(p.param()->id);
}
