/*
 * Runs the Target Date command through the real Big Event dialog. The command blocks while the
 * dialog is open, so a zero-delay timer queued beforehand works the controls from inside the
 * dialog's event loop. Once the command returns, the tests compare the document, the host's
 * recorded calls and the settings file: OK must change all three, and leaving any other way must
 * change none.
 */
#include "BigEventTestSupport.h"

#include "CBigEventDlg.h"
#include "CTargetDateCommand.h"
#include "Resource.h"

#include <QWidget>

#include <string>
#include <vector>

using namespace bigeventtest;

namespace {

class TargetDateCommandTest : public CommandTest {
protected:
    QWidget m_owner;
    std::unique_ptr<CTargetDateCommand> m_command;

    void SetUp() override {
        CommandTest::SetUp();
        // Fixes the stored event at 14:05:09 on 3 March 1995, the moment that the expected preview
        // text and times are worked out from.
        m_doc->m_timeBigEvent = CTimeValue(kFriday1405);
        m_command = std::make_unique<CTargetDateCommand>(*m_doc, m_host, &m_owner);
    }

    // Runs Events > Target Date with step done to the dialog it opens.
    void Run(const std::function<void(Ui&)>& step) {
        bool ran = false;
        // Has to be queued before OnCommand, which does not return until the dialog closes. The
        // captured locals are still alive when the timer fires inside that call.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CBigEventDlg*>(QApplication::activeModalWidget());
            ran = true;
            if (dialog == nullptr) {
                ADD_FAILURE() << "no Big Event dialog came up";
                return;
            }
            EXPECT_EQ(dialog->parentWidget(), &m_owner);
            QApplication::setActiveWindow(dialog);
            Ui ui(*dialog);
            step(ui);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the step left the dialog open";
                // Ends the dialog's event loop, so that OnCommand returns and the test fails
                // instead of hanging.
                dialog->done(99);
            }
        });
        EXPECT_TRUE(m_command->OnCommand(ID_EVENTS_TARGETDATE));
        // Catches a command that reports success without opening a dialog.
        EXPECT_TRUE(ran);
    }
};

TEST_F(TargetDateCommandTest, OkStoresTheBigEventRetitlesAndWritesTheSettings) {
    struct Case {
        const char* name;
        const char* caption; // typed; null leaves the caption alone
        std::string stored;  // Windows-1252
        std::string title;
    };
    // The accented letter is C3 AA in the UTF-8 typed and shown in the title, but the single byte
    // EA when stored. A hex escape runs on through any hex digits after it; here the t ends it.
    const std::vector<Case> cases = {
        {"new caption", "Party", "Party", "Party Clock"},
        {"caption unchanged", nullptr, "Varnolet Startup", "Varnolet Startup Clock"},
        {"accented caption", "F\xC3\xAAte", "F\xEAte", "F\xC3\xAAte Clock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.calls.clear();
        // With the old file gone, ReadBack succeeds only if this pass writes one.
        std::filesystem::remove(CfgPath());
        m_doc->m_strBigEventCaption = "Varnolet Startup";
        m_doc->m_timeBigEvent = CTimeValue(kFriday1405);
        Run([&](Ui& ui) {
            EXPECT_EQ(ui.Text(IDC_BE_CAPTION), "Varnolet Startup");
            EXPECT_EQ(ui.Text(IDC_BE_PREVIEW), "14:05:09  Friday   March 03, 1995");
            if (c.caption != nullptr) {
                ui.TypeOver(IDC_BE_CAPTION, QString::fromUtf8(c.caption));
            }
            // One minute up moves 14:05:09 to 14:06:09, the 60 seconds expected below, so even the
            // case with an untouched caption has a change to store.
            ui.Arrow(IDC_BE_MINUTESPIN, true);
            ui.Click(IDOK);
        });
        EXPECT_EQ(m_doc->m_timeBigEvent.GetTime(), kFriday1405 + 60);
        EXPECT_EQ(m_doc->m_strBigEventCaption, c.stored);
        EXPECT_EQ(m_host.calls, (std::vector<std::string>{"SetFrameTitle " + c.title, "InvalidateView"}));
        const auto written = ReadBack();
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->m_timeBigEvent.GetTime(), kFriday1405 + 60);
        EXPECT_EQ(written->m_strBigEventCaption, c.stored);
    }
}

TEST_F(TargetDateCommandTest, LeavingWithoutOkChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(Ui&)> leave;
    };
    const std::vector<Case> cases = {
        {"Cancel", [](Ui& ui) { ui.Click(IDCANCEL); }},
        {"Escape", [](Ui& ui) { QTest::keyClick(ui.W(IDC_BE_HOUR), Qt::Key_Escape); }},
        {"a date after 2038 chosen, then Cancel",
         [](Ui& ui) {
             // The entry is given by its distance from 1995: 2045 - 1995 = 50.
             ui.Choose(IDC_BE_YEAR, 2045 - 1995);
             ui.Click(IDCANCEL);
         }},
        {"caption too long, then Cancel",
         [](Ui& ui) {
             // Ninety characters exceed the limit of 80, so OK is refused and the dialog stays
             // open for Cancel.
             ui.TypeOver(IDC_BE_CAPTION, QString(90, u'x'));
             ui.Click(IDOK);
             ASSERT_TRUE(ui.Dialog().isVisible());
             ui.Click(IDCANCEL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&](Ui& ui) {
            // Edits the caption, month and second first, so that there is something to discard.
            ui.TypeOver(IDC_BE_CAPTION, "Changed");
            ui.Choose(IDC_BE_MONTH, 6);
            ui.TypeOver(IDC_BE_SECOND, "30");
            c.leave(ui);
        });
        // Nothing is reset between passes, so a change that leaked through would also show in the
        // later ones.
        EXPECT_EQ(m_doc->m_timeBigEvent.GetTime(), kFriday1405);
        EXPECT_EQ(m_doc->m_strBigEventCaption, "Varnolet Startup");
        EXPECT_TRUE(m_host.calls.empty()) << m_host.calls.front();
        EXPECT_FALSE(CfgWritten());
    }
}

TEST_F(TargetDateCommandTest, OnlyItsOwnCommand) {
    // other commands pass on to the next target, with no dialog opened
    bool opened = false;
    // If a command did open a dialog, this would fire in its event loop and close it, so the test
    // fails rather than hangs.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->done(99);
        }
    });
    EXPECT_FALSE(m_command->OnCommand(ID_EVENTS_BROWSE));
    EXPECT_FALSE(m_command->OnCommand(ID_SETUP_ICON_FONT));
    // With no dialog opened the timer is still waiting; it is delivered here, while the flag it
    // refers to still exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(m_host.calls.empty());
}

} // namespace
