#pragma once

#include "CMainFrame.h"
#include "COLORREF.h"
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

// The program's main frame for real on the offscreen platform, over its document and profile in
// a folder of their own, under a settable clock and a recording services double. A test that
// wants the document otherwise before the frame is made sets it in its SetUp, then calls this
// SetUp; the view's tests add the view (ViewFixture.h).
class FrameFixture : public testing::Test {
protected:
    // Monday 5 January 2026, 09:05:00 on the tests' clock (Europe/Berlin).
    static std::int64_t StartTime() { return CTimeValue(2026, 1, 5, 9, 5, 0).GetTime(); }

    FrameFixture() : clockScope(clock), servicesScope(services) {}

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        doc.m_strCfgPath = dir.filePath(QStringLiteral("varnolet.cfg")).toStdString();
        profile = std::make_unique<CProfile>(dir.filePath(QStringLiteral("varnolet.ini")));
        frame = std::make_unique<CMainFrame>(doc, *profile);
    }

    void TearDown() override { frame.reset(); }

    // Clock faces in black on white inside a red border: colours that a pixel check tells apart.
    void UsePlainFaceColours() {
        doc.m_clrIconText = RGB(0, 0, 0);
        doc.m_clrIconBack = RGB(255, 255, 255);
        doc.m_clrIconBorder = RGB(255, 0, 0);
    }

    ManualClock clock{StartTime()};
    ClockScope clockScope;
    RecordingServices services;
    ServicesScope servicesScope;
    QTemporaryDir dir;
    CVarnoletDoc doc; // made on the clock: its Big Event is the start
    std::unique_ptr<CProfile> profile;
    std::unique_ptr<CMainFrame> frame;
};
