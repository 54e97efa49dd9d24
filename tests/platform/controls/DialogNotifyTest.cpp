// What the controls tell the dialog, and how a dialog ends.
#include "CDialog.h"
#include "CSpinBar.h"
#include "Dialogs.h"
#include "IServices.h"
#include "Resource.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Gives the word that ends a log line; the expected strings in the tests depend on these
// spellings.
const char* Name(Notification code) {
    switch (code) {
    case Notification::Clicked:
        return "Clicked";
    case Notification::EditChange:
        return "EditChange";
    case Notification::SelChange:
        return "SelChange";
    case Notification::KillFocus:
        return "KillFocus";
    }
    // Reached only by a value that is none of the four enumerators above.
    return "?";
}

// Records every notification as "<id> <code>", and the endings.
class RecordingDialog : public CDialog {
public:
    explicit RecordingDialog(const DialogTemplate& t) : CDialog(t) {}

    std::vector<std::string> log;
    std::function<bool()> onInit; // runs inside OnInitDialog; its result is returned
    bool refuseCancel = false;

    // Swapping empties the log as it hands it over, so each call returns what was recorded since
    // the one before. Tests use a bare Take() to drop the entries of their own set-up.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

protected:
    bool OnInitDialog() override {
        log.push_back("OnInitDialog");
        // With onInit set, the base class's OnInitDialog is not called at all, and the returned
        // bool alone tells CDialog how to go on.
        return onInit ? onInit() : CDialog::OnInitDialog();
    }
    void OnOK() override {
        log.push_back("OnOK");
        CDialog::OnOK();
    }
    void OnCancel() override {
        log.push_back("OnCancel");
        // When refused, the call is logged but not passed on, so nothing ends the dialog and it
        // stays open.
        if (!refuseCancel)
            CDialog::OnCancel();
    }
    void OnCommand(int id, Notification code) override {
        // Logged before the base class sees the command, because the base may call OnOK or
        // OnCancel from there. A click on the Cancel button thus reads "2 Clicked", then
        // "OnCancel".
        log.push_back(std::to_string(id) + " " + Name(code));
        CDialog::OnCommand(id, code);
    }
    // Any scroll code but the two line steps shows up as " ?", so an unexpected one fails the
    // comparison instead of passing unseen.
    void OnVScroll(int id, int code) override {
        log.push_back(std::to_string(id) + (code == SB_LINEUP     ? " LineUp"
                                            : code == SB_LINEDOWN ? " LineDown"
                                                                  : " ?"));
    }
};

using Log = std::vector<std::string>;

// Turns the log into one string, so that a single EXPECT_EQ checks content, order and count
// together: entries "a" and "b" give "a | b".
std::string Joined(const Log& log) {
    std::string all;
    for (const std::string& line : log)
        all += (all.empty() ? "" : " | ") + line;
    return all;
}

// Shows the dialog for a test that drives it without the modal loop.
void ShowActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    // ASSERT_TRUE leaves only this function; a test whose window never became active has a failure
    // recorded but still runs on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Runs DoModal with steps queued into its loop; returns DoModal's result.
int RunModal(RecordingDialog& dialog, std::function<void()> steps) {
    // The timer is queued before DoModal is entered and fires once the modal loop handles events,
    // so the steps act on a dialog that is already up. With the dialog as its context, the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        QApplication::setActiveWindow(&dialog);
        // If the steps leave the dialog visible, the fallback below ends it with 99, which is
        // neither IDOK nor IDCANCEL, so a test that checks the result fails.
        steps();
        // a test step that left the dialog open ends it, so a failing test never hangs
        if (dialog.isVisible())
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(99); });
    });
    return dialog.DoModal();
}

TEST(DialogNotify, ButtonClicksByTheUserOnlyAreReported) {
    RecordingDialog dialog(ScheduleDialogTemplate());
    ShowActive(dialog);
    // Drops whatever showing and activating the dialog put in the log.
    dialog.Take();

    QTest::mouseClick(dialog.GetDlgItem(IDC_SR_NEXT), Qt::LeftButton);
    QTest::mouseClick(dialog.GetDlgItem(IDC_SR_DISABLED), Qt::LeftButton);
    QTest::mouseClick(dialog.GetDlgItem(IDC_SR_PM), Qt::LeftButton);
    // the code setting a state is no click
    dialog.CheckDlgButton(IDC_SR_POPUP, true);
    // Qt's own setter, used without the dialog's helper, emits toggled but not clicked, so it must
    // leave the log alone as well.
    dialog.Item<QCheckBox>(IDC_SR_BEEP)->setChecked(true);
    dialog.CheckRadioButton(IDC_SR_AM, IDC_SR_PM, IDC_SR_AM);
    // Three mouse clicks give three entries, in the order made: Next is 4, the check box 1010 and
    // the PM button 1034. The three calls that set a state add nothing.
    EXPECT_EQ(Joined(dialog.Take()), "4 Clicked | 1010 Clicked | 1034 Clicked");
    EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_SR_DISABLED));
}

TEST(DialogNotify, ComboSelectionIsReportedOnlyWhenTheUserChanges) {
    RecordingDialog dialog(BigEventDialogTemplate());
    ShowActive(dialog);
    auto* month = dialog.Item<QComboBox>(IDC_BE_MONTH);
    month->setCurrentIndex(2); // the code selecting
    // Empties the log, so the one entry expected below can only come from the focus change and the
    // key that follow.
    dialog.Take();
    month->setFocus();
    QTest::keyClick(month, Qt::Key_Down);
    EXPECT_EQ(month->currentIndex(), 3);
    EXPECT_EQ(Joined(dialog.Take()), "1000 SelChange");
    auto* year = dialog.Item<QComboBox>(IDC_BE_YEAR);
    year->setCurrentIndex(0);
    year->setFocus();
    // Taken after setFocus, because a KillFocus from the month combo losing the focus would
    // otherwise stand before the SelChange.
    dialog.Take();
    QTest::keyClick(year, Qt::Key_Down);
    EXPECT_EQ(year->currentIndex(), 1);
    EXPECT_EQ(Joined(dialog.Take()), "1002 SelChange");
}

TEST(DialogNotify, EditableComboReportsTheUsersChoiceToo) {
    RecordingDialog dialog(ScheduleDialogTemplate());
    ShowActive(dialog);
    auto* frequency = dialog.Item<QComboBox>(IDC_SR_FREQUENCY);
    frequency->setCurrentIndex(1);
    frequency->setFocus();
    dialog.Take();
    QTest::keyClick(frequency, Qt::Key_Down);
    EXPECT_EQ(frequency->currentIndex(), 2);
    // Moving from index 1 to 2 also rewrites the text of the line edit inside an editable combo.
    // That must not be logged as an edit change: the single SelChange is all the dialog hears.
    EXPECT_EQ(Joined(dialog.Take()), "1006 SelChange");
}

TEST(DialogNotify, EditChangesComeFromTypingAndFromTheCode) {
    RecordingDialog dialog(ScheduleDialogTemplate());
    ShowActive(dialog);
    auto* hour = dialog.Item<QLineEdit>(IDC_SR_HOUR);
    hour->setFocus();
    dialog.Take();

    QTest::keyClicks(hour, "12");
    // One notification for each character typed, not one for the whole entry.
    EXPECT_EQ(Joined(dialog.Take()), "1019 EditChange | 1019 EditChange");

    dialog.SetDlgItemText(IDC_SR_HOUR, QStringLiteral(" 7"));
    EXPECT_EQ(Joined(dialog.Take()), "1019 EditChange") << "once, as a typed change would";
    EXPECT_EQ(dialog.GetDlgItemText(IDC_SR_HOUR).toStdString(), " 7");

    // QLineEdit emits no textChanged when setText leaves the text as it was, so this notification
    // cannot come from that signal; SetDlgItemText has to see to it, and still send just one when
    // the text does change.
    dialog.SetDlgItemText(IDC_SR_HOUR, QStringLiteral(" 7"));
    EXPECT_EQ(Joined(dialog.Take()), "1019 EditChange") << "also when the text stays the same";

    dialog.SetDlgItemTextQuiet(IDC_SR_HOUR, QStringLiteral("11"));
    EXPECT_TRUE(dialog.Take().empty());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_SR_HOUR).toStdString(), "11");

    // Qt's own setter on the control reports as well
    hour->setText(QStringLiteral("3"));
    EXPECT_EQ(Joined(dialog.Take()), "1019 EditChange");

    // the multi-line edit, by the code and by typing
    dialog.SetDlgItemText(IDC_SR_MESSAGE, QStringLiteral("one\ntwo"));
    // A text of two lines set in one call counts as one change.
    EXPECT_EQ(Joined(dialog.Take()), "1012 EditChange");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_SR_MESSAGE).toStdString(), "one\ntwo");
    dialog.SetDlgItemTextQuiet(IDC_SR_MESSAGE, QStringLiteral("x"));
    EXPECT_TRUE(dialog.Take().empty());
}

TEST(DialogNotify, AHandlerMaySetTheTextOfTheEditThatChanged) {
    // the entry rules put the old value back from inside the change notification
    class Rejecting : public CDialog {
    public:
        Rejecting() : CDialog(BigEventDialogTemplate()) {}
        int changes = 0;

    protected:
        void OnCommand(int id, Notification code) override {
            if (id == IDC_BE_HOUR && code == Notification::EditChange) {
                ++changes;
                if (GetDlgItemText(id).toInt() > 12)
                    SetDlgItemText(id, QStringLiteral("12"));
            }
        }
    } dialog;
    // Setting 75 notifies once; since 75 > 12, the handler sets 12, which notifies a second time
    // from inside the first. Now 12 > 12 is false and the nesting stops, with changes at 2. A
    // handler like this must write a value its own test accepts, or it would call itself without
    // end. The dialog is not shown here, so the notifications do not depend on a visible window.
    dialog.SetDlgItemText(IDC_BE_HOUR, QStringLiteral("75"));
    EXPECT_EQ(dialog.GetDlgItemText(IDC_BE_HOUR).toStdString(), "12");
    EXPECT_EQ(dialog.changes, 2);
}

TEST(DialogNotify, LosingTheFocusIsReported) {
    RecordingDialog dialog(ScheduleDialogTemplate());
    ShowActive(dialog);
    auto* program = dialog.Item<QLineEdit>(IDC_SR_PROGRAM);
    auto* workDir = dialog.Item<QLineEdit>(IDC_SR_WORKDIR);
    auto* message = dialog.Item<QPlainTextEdit>(IDC_SR_MESSAGE);
    program->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(program->hasFocus());
    dialog.Take();

    QTest::mouseClick(workDir, Qt::LeftButton);
    ASSERT_TRUE(workDir->hasFocus());
    message->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(message->hasFocus());
    dialog.GetDlgItem(IDC_SR_FREQUENCY)->setFocus(Qt::TabFocusReason);
    dialog.GetDlgItem(IDOK)->setFocus(Qt::TabFocusReason);
    // buttons never reported it
    dialog.GetDlgItem(IDC_SR_NEXT)->setFocus(Qt::TabFocusReason);
    // Each entry names the control that was left: the program field for the work directory, that
    // for the message, the message for the frequency combo, and the combo for OK. The last move,
    // from OK to Next, adds nothing.
    EXPECT_EQ(Joined(dialog.Take()), "1026 KillFocus | 1025 KillFocus | 1012 KillFocus | 1006 KillFocus");
}

TEST(DialogNotify, SpinBarArrowsReportLineUpAndLineDown) {
    RecordingDialog dialog(ScheduleDialogTemplate());
    ShowActive(dialog);
    auto* spin = dialog.Item<CSpinBar>(IDC_SR_HOURSPIN);
    ASSERT_NE(spin, nullptr);
    // With this policy a click on an arrow does not take the focus from the field being edited, so
    // no KillFocus comes of it.
    EXPECT_EQ(spin->focusPolicy(), Qt::NoFocus);
    // the two arrows fill the control, the upper half and the lower half
    EXPECT_EQ(spin->UpButton()->geometry().top(), 0);
    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the row where the
    // lower arrow must begin. The halves then meet with neither gap nor overlap.
    EXPECT_EQ(spin->UpButton()->geometry().bottom() + 1, spin->DownButton()->geometry().top());
    EXPECT_EQ(spin->DownButton()->geometry().bottom(), spin->height() - 1);
    EXPECT_EQ(spin->UpButton()->width(), spin->width());
    dialog.Take();

    // a click near the top, one near the bottom, each on whatever the spin bar has there
    const auto clickAt = [](QWidget* bar, QPoint at) {
        // childAt finds the arrow by position, so the test depends on what lies there and not on
        // which button is which. mouseClick wants coordinates of the widget it clicks, hence
        // mapFrom.
        QWidget* part = bar->childAt(at);
        ASSERT_NE(part, nullptr);
        QTest::mouseClick(part, Qt::LeftButton, {}, part->mapFrom(bar, at));
    };
    clickAt(spin, QPoint(spin->width() / 2, 2));
    // Row height - 3 is two rows above the last one, as row 2 in the click before is two below the
    // first.
    clickAt(spin, QPoint(spin->width() / 2, spin->height() - 3));
    clickAt(dialog.GetDlgItem(IDC_SR_MINUTESPIN), QPoint(3, 2));
    EXPECT_EQ(Joined(dialog.Take()), "1030 LineUp | 1030 LineDown | 1031 LineUp");
}

TEST(DialogNotify, HoldingASpinArrowRepeats) {
    RecordingDialog dialog(BigEventDialogTemplate());
    ShowActive(dialog);
    auto* spin = dialog.Item<CSpinBar>(IDC_BE_SECONDSPIN);
    dialog.Take();
    QTest::mousePress(spin->DownButton(), Qt::LeftButton);
    // The repeat starts after the delay and then comes once per interval. With 300 ms and 100 ms,
    // for example, the wait is 700 ms, which leaves room for several repeats on a slow machine.
    QTest::qWait(spin->DownButton()->autoRepeatDelay() + 4 * spin->DownButton()->autoRepeatInterval());
    QTest::mouseRelease(spin->DownButton(), Qt::LeftButton);
    const Log log = dialog.Take();
    // A lower bound and not an exact count, because the number of repeats within the wait varies
    // with timer precision and load.
    ASSERT_GE(log.size(), 2u) << Joined(log);
    for (const std::string& line : log)
        EXPECT_EQ(line, "1024 LineDown");
}

TEST(DialogNotify, EnterPressesTheDefaultButtonAndEndsWithOK) {
    RecordingDialog dialog(BigEventDialogTemplate());
    const int result = RunModal(dialog, [&] {
        auto* hour = dialog.Item<QLineEdit>(IDC_BE_HOUR);
        hour->setFocus();
        QTest::keyClick(hour, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    const Log log = dialog.Take();
    // The edit still has the focus when the dialog ends, and hiding the window takes it away. That
    // loss must not be reported, or entry checks would run on a dialog that is closing.
    EXPECT_EQ(Joined(log).find("1019 KillFocus"), std::string::npos) << "no notification once ending";
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "OnInitDialog");
    // Only the last two entries are compared by position, since others may stand between
    // OnInitDialog and the click. The size check above keeps the index in range.
    EXPECT_EQ(log[log.size() - 2], "1 Clicked");
    EXPECT_EQ(log.back(), "OnOK");
}

TEST(DialogNotify, EnterInAnEditableComboPressesTheDefaultButtonAndAddsNothing) {
    RecordingDialog dialog(ScheduleDialogTemplate());
    auto* frequency = dialog.Item<QComboBox>(IDC_SR_FREQUENCY);
    const int items = frequency->count();
    const int result = RunModal(dialog, [&] {
        frequency->setFocus();
        QTest::keyClicks(frequency, "Hourly");
        QTest::keyClick(frequency, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    // By default an editable QComboBox inserts typed text as a new item on Return, so an unchanged
    // count shows that this does not happen here.
    EXPECT_EQ(frequency->count(), items);
}

TEST(DialogNotify, EscapeAndCloseGoToOnCancel) {
    {
        RecordingDialog dialog(VerifyDialogTemplate());
        const int result = RunModal(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(Joined(dialog.Take()), "OnInitDialog | OnCancel");
    }
    {
        RecordingDialog dialog(VerifyDialogTemplate());
        const int result = RunModal(dialog, [&] { dialog.close(); });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(Joined(dialog.Take()), "OnInitDialog | OnCancel");
    }
    {
        RecordingDialog dialog(VerifyDialogTemplate());
        const int result =
            RunModal(dialog, [&] { QTest::mouseClick(dialog.GetDlgItem(IDCANCEL), Qt::LeftButton); });
        EXPECT_EQ(result, IDCANCEL);
        // Only the button's way to OnCancel starts with a click entry; Escape and close() above
        // reach it directly.
        EXPECT_EQ(Joined(dialog.Take()), "OnInitDialog | 2 Clicked | OnCancel");
    }
}

TEST(DialogNotify, ACancelHandlerThatDoesNotEndKeepsTheDialogOpen) {
    RecordingDialog dialog(VerifyDialogTemplate());
    dialog.refuseCancel = true;
    bool stillOpen = false;
    const int result = RunModal(dialog, [&] {
        dialog.close();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Read inside the modal loop: once DoModal has returned, the dialog is down whatever the
        // handlers did.
        stillOpen = dialog.isVisible();
        QTest::keyClick(dialog.GetDlgItem(IDOK), Qt::Key_Return);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, IDOK);
}

TEST(DialogNotify, EnterInAMultiLineEditMakesANewLine) {
    RecordingDialog dialog(ScheduleDialogTemplate());
    bool stillOpen = false;
    std::string text;
    const int result = RunModal(dialog, [&] {
        auto* message = dialog.Item<QPlainTextEdit>(IDC_SR_MESSAGE);
        message->setFocus();
        QTest::keyClicks(message, "Lunch");
        // Return and the keypad's Enter are different keys in Qt. Each has to add a line break,
        // hence the two in "Lunch\n\nnow", and neither may press the default button.
        QTest::keyClick(message, Qt::Key_Return);
        QTest::keyClick(message, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(message, "now");
        stillOpen = dialog.isVisible();
        text = dialog.GetDlgItemText(IDC_SR_MESSAGE).toStdString();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(text, "Lunch\n\nnow");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Joined(dialog.Take()).find("OnOK"), std::string::npos);
}

TEST(DialogNotify, InitialFocusGoesToTheFirstTabStopUnlessOnInitDialogSetsIt) {
    {
        RecordingDialog dialog(ScheduleDialogTemplate());
        QWidget* focused = nullptr;
        RunModal(dialog, [&] {
            // The dialog's own focusWidget is asked, which remembers the focused child even if the
            // window is not the active one.
            focused = dialog.focusWidget();
            dialog.EndDialog(IDOK);
        });
        EXPECT_EQ(focused, dialog.GetDlgItem(IDOK));
    }
    {
        RecordingDialog dialog(ScheduleDialogTemplate());
        dialog.onInit = [&] {
            dialog.GetDlgItem(IDC_SR_MESSAGE)->setFocus();
            // Returning false keeps the focus set just above; otherwise the dialog would move it
            // to the first tab stop, as in the first case.
            return false;
        };
        QWidget* focused = nullptr;
        RunModal(dialog, [&] {
            focused = dialog.focusWidget();
            dialog.EndDialog(IDOK);
        });
        EXPECT_EQ(focused, dialog.GetDlgItem(IDC_SR_MESSAGE));
    }
}

TEST(DialogNotify, EndDialogInsideOnInitDialogReturnsAtOnceUnshown) {
    RecordingDialog dialog(ScheduleDialogTemplate());
    dialog.onInit = [&] {
        dialog.EndDialog(IDOK);
        return true;
    };
    bool shown = false;
    // A probe for a loop that must not start. If DoModal did run one, this would fire and end it
    // with 99, failing the result check. When DoModal returns at once no events are handled, so
    // the timer does not fire and shown stays false.
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.isVisible();
        dialog.done(99);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(shown);
}

TEST(DialogNotify, OnInitDialogMayPlaceTheDialogAndQtLeavesItThere) {
    RecordingDialog dialog(VerifyDialogTemplate());
    const QPoint place(37, 41);
    dialog.onInit = [&] {
        // QDialog chooses a position itself on showing unless move() was called before, so the
        // place has to be set by now and must survive the show.
        dialog.move(place);
        return true;
    };
    QPoint seen;
    RunModal(dialog, [&] {
        seen = dialog.pos();
        dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(seen, place);
}

} // namespace
