#pragma once

#include "DialogUi.h"

// Driving the Big Event dialog through its controls, and the Setup and Target Date commands
// against a recording host, with the services recorded, the clock fixed and the settings file in
// a scratch folder.
#include "CDialog.h"
#include "CSpinBar.h"
#include "CVarnoletDoc.h"
#include "IClock.h"
#include "IOptionHost.h"
#include "IServices.h"
#include "RecordingServices.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Font records print field by field when a comparison fails.
inline void PrintTo(const LOGFONT& lf, std::ostream* os) {
    *os << "{h " << lf.lfHeight << " w " << lf.lfWidth << " esc " << lf.lfEscapement << " or "
        << lf.lfOrientation << " wt " << lf.lfWeight << " it " << int(lf.lfItalic) << " ul "
        << int(lf.lfUnderline) << " so " << int(lf.lfStrikeOut) << " cs " << int(lf.lfCharSet) << " op "
        << int(lf.lfOutPrecision) << " cp " << int(lf.lfClipPrecision) << " q " << int(lf.lfQuality) << " pf "
        << int(lf.lfPitchAndFamily) << " face \""
        << std::string(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName)) << "\"}";
}

namespace bigeventtest {

// Moments of the tests, in UTC (the suite runs with TZ=UTC).
inline constexpr std::int64_t kFriday1405 = 794239509; // 14:05:09 Friday 3 March 1995
inline constexpr std::int64_t k0030 = 794190600;       // 00:30:00 3 March 1995
inline constexpr std::int64_t k1230 = 794233800;       // 12:30:00 3 March 1995

inline const std::string kHourMessage = "MessageBox INVALID TIME|Please Enter an Hour between 1 and 12|None";
inline const std::string kMinuteMessage =
    "MessageBox INVALID TIME|Please Enter a Minute between 0 and 59|None";
inline const std::string kSecondMessage =
    "MessageBox INVALID TIME|Please Enter a Second between 0 and 59|None";
inline const std::string kCaptionMessage =
    "MessageBox Varnolet Windows Application|Please enter no more than 80 characters.|Exclamation";

// A recorder that also notes the owner of each call that has one.
class RecordedServices : public RecordingServices {
public:
    std::vector<QWidget*> owners;

    int MessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) override {
        owners.push_back(owner);
        return RecordingServices::MessageBox(owner, text, caption, icon);
    }
    std::optional<COLORREF> ChooseColor(QWidget* owner, COLORREF initial) override {
        owners.push_back(owner);
        return RecordingServices::ChooseColor(owner, initial);
    }
    bool ChooseFont(QWidget* owner, LOGFONT& lf, int minPoints, int maxPoints) override {
        owners.push_back(owner);
        return RecordingServices::ChooseFont(owner, lf, minPoints, maxPoints);
    }
};

// The view's side of the commands, as lines: "SetIconFont <face>|<height>", "SetLabelFont ...",
// "SetCountLineFont ...", "ResetCountLine", "InvalidateView", "SetFrameTitle <title>".
class RecordingHost : public IOptionHost {
public:
    std::vector<std::string> calls;

    static std::string Describe(const LOGFONT& lf) {
        return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName)) + "|" +
               std::to_string(lf.lfHeight);
    }
    void SetIconFont(const LOGFONT& lf) override { calls.push_back("SetIconFont " + Describe(lf)); }
    void SetLabelFont(const LOGFONT& lf) override { calls.push_back("SetLabelFont " + Describe(lf)); }
    void SetCountLineFont(const LOGFONT& lf) override { calls.push_back("SetCountLineFont " + Describe(lf)); }
    void ResetCountLine() override { calls.push_back("ResetCountLine"); }
    void InvalidateView() override { calls.push_back("InvalidateView"); }
    void SetFrameTitle(const QString& title) override {
        calls.push_back("SetFrameTitle " + title.toStdString());
    }
};

// The dialog's controls, with the readings these tests compare.
class Ui : public DialogUi {
public:
    using DialogUi::DialogUi;

    std::string Text(int id) const { return Dialog().GetDlgItemText(id).toStdString(); }
    int Selected(int id) const { return Combo(id)->currentIndex(); }

    // Replaces an edit's whole text in one change, as pasting does.
    void PasteOver(int id, const QString& text) {
        QLineEdit* edit = Line(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        edit->insert(text);
    }
};

// Runs a modal dialog and does step to it once it shows. The step must end the dialog; one that
// leaves it open fails the test and closes it with 99, so that nothing hangs.
template <class Dlg> int RunModal(Dlg& dialog, const std::function<void(Ui&)>& step) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<CDialog*>(QApplication::activeModalWidget());
        ran = true;
        if (shown != &dialog) {
            ADD_FAILURE() << "the dialog did not come up modal";
            if (shown != nullptr) {
                shown->done(99);
            }
            return;
        }
        QApplication::setActiveWindow(shown);
        Ui ui(*shown);
        step(ui);
        if (shown->isVisible()) {
            ADD_FAILURE() << "the step left the dialog open";
            shown->done(99);
        }
    });
    const int result = dialog.DoModal();
    EXPECT_TRUE(ran);
    return result;
}

// The document with its settings file in a scratch folder, a fixed clock and the recorders.
class CommandTest : public testing::Test {
protected:
    // Sunday 10 March 2024, 12:00:00 UTC.
    static constexpr std::int64_t kNow = 1710072000;

    ManualClock m_clock{kNow};
    ClockScope m_clockScope{m_clock};
    RecordedServices m_services;
    ServicesScope m_servicesScope{m_services};
    QTemporaryDir m_dir;
    RecordingHost m_host;
    std::unique_ptr<CVarnoletDoc> m_doc;

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_doc = std::make_unique<CVarnoletDoc>();
        m_doc->m_strCfgPath = CfgPath();
    }

    std::string CfgPath() const { return m_dir.filePath(QStringLiteral("varnolet.cfg")).toStdString(); }
    bool CfgWritten() const { return std::filesystem::exists(CfgPath()); }

    // The settings file as a fresh document reads it; null (and a failure) when there is none.
    std::unique_ptr<CVarnoletDoc> ReadBack() const {
        auto doc = std::make_unique<CVarnoletDoc>();
        if (!doc->LoadFrom(CfgPath())) {
            ADD_FAILURE() << "no readable settings file at " << CfgPath();
            return nullptr;
        }
        return doc;
    }
};

} // namespace bigeventtest
