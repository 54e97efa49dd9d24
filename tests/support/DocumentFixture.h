#pragma once

#include "CProfile.h"
#include "CTimeValue.h"
#include "CVarnoletDoc.h"
#include "IClock.h"
#include "IServices.h"
#include "RecordingServices.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

// The program's document and profile in a folder of their own, the settings file's path set,
// under a settable clock and a recording services double: what the frame's, the view's and the
// reminders' tests build on. A test that wants the document otherwise before its own SetUp builds
// on it sets it first, then calls this SetUp.
class DocumentFixture : public testing::Test {
protected:
    // Monday 5 January 2026, 09:05:00 on the tests' clock (Europe/Berlin).
    static std::int64_t StartTime() { return CTimeValue(2026, 1, 5, 9, 5, 0).GetTime(); }

    DocumentFixture() : clockScope(clock), servicesScope(services) {}

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        doc.m_strCfgPath = dir.filePath(QStringLiteral("varnolet.cfg")).toStdString();
        profile = std::make_unique<CProfile>(dir.filePath(QStringLiteral("varnolet.ini")));
    }

    ManualClock clock{StartTime()};
    ClockScope clockScope;
    RecordingServices services;
    ServicesScope servicesScope;
    QTemporaryDir dir;
    CVarnoletDoc doc; // made on the clock: its Big Event is the start
    std::unique_ptr<CProfile> profile;
};
