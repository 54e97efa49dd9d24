// The Scheduled Reminder dialog on its own: what it shows, and what the user's work on its
// controls stores into the copies.
#include "CScheduleDlg.h"
#include "ScheduleTestSupport.h"
#include "Text.h"

#include <QGuiApplication>
#include <QScreen>

#include <optional>
#include <string>
#include <vector>

using namespace scheduletest;

namespace {

// Drives the reminder dialog through a real modal loop: a test hands the dialog its copies with
// AddCopy, queues a step with the driver and then calls DoModal. The driver's timer finds the open
// dialog and runs the step inside that loop, where the step works the controls through Ui. The
// copies are compared during the step or after DoModal returns. A step has to close its dialog,
// otherwise the driver closes it and the test fails. Table-driven tests build a new dialog for
// each case, but the recorded service calls live for the whole test, so the tables that expect
// calls clear them first.
class ScheduleDlg : public ScheduleTest {
protected:
    // Holds no copies at first. A test adds them before Run, and can still read them afterwards
    // because the dialog outlives its modal loop.
    CScheduleDlg m_dlg;

    // Runs the dialog with one step inside its loop; the step ends it.
    int Run(std::function<void(Ui&)> step) {
        // The step is captured by value, since it runs later, from the driver's timer, once
        // DoModal has opened the dialog.
        m_driver.Then([step](CDialog& dialog) {
            Ui ui(dialog);
            step(ui);
        });
        // The index is set here so that a test starts at the first copy; the tests that navigate
        // rely on this.
        m_dlg.m_nIndex = 0;
        return m_dlg.DoModal();
    }

    // Gives the live copy, not a snapshot, so a step sees what the dialog has stored so far.
    // Deleting a reminder shifts the indexes, so a reference should not be held across a delete.
    CEvent& Copy(std::size_t i = 0) { return *m_dlg.Copies().at(i); }

    // The key goes to the dialog itself and not to the focused control. The dialog then ends with
    // IDCANCEL, but what was already stored in the copies stays there.
    static void Escape(Ui& ui) { QTest::keyClick(&ui.Dialog(), Qt::Key_Escape); }
};

// Keeps the order of the list and its blank entries, so a comparison also catches a wrong order or
// a stray blank. An empty combo box gives an empty list, which is what the Daily case expects.
QStringList Entries(const QComboBox* combo) {
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) {
        entries.append(combo->itemText(i));
    }
    return entries;
}

// Gives "1" to "n" as unpadded text, the form in which the day list shows its entries for rules
// that use a day of the month.
QStringList DayNumbers(int n) {
    QStringList days;
    for (int d = 1; d <= n; ++d) {
        days.append(QString::number(d));
    }
    return days;
}

} // namespace

TEST_F(ScheduleDlg, OpensCentredWithTheFocusOnFinished) {
    m_dlg.AddCopy(std::make_unique<CEvent>());
    Run([&](Ui& ui) {
        EXPECT_EQ(ui.Dialog().windowTitle(), "Scheduled Reminder");
        EXPECT_EQ(QApplication::focusWidget(), ui.W(IDOK));
        // centred on the screen, give or take the frame the platform adds once it shows
        const QPoint offCentre =
            ui.Dialog().frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
        // The Manhattan length is the sum of both offsets without their signs: 3 across and 3 down
        // gives 6 and passes, 4 and 3 gives 7 and fails.
        EXPECT_LE(offCentre.manhattanLength(), 6) << offCentre.x() << ", " << offCentre.y();
        Escape(ui);
    });
}

TEST_F(ScheduleDlg, UncheckingDisabledEnablesTheFieldsAndEachCheckBoxItsEdits) {
    m_dlg.AddCopy(std::make_unique<CEvent>());
    const int result = Run([&](Ui& ui) {
        // A default-constructed CEvent comes up disabled, so this first click removes the check
        // mark and enables the reminder.
        ui.Click(IDC_SR_DISABLED);
        EXPECT_FALSE(ui.Checked(IDC_SR_DISABLED));
        struct Expect {
            int id;
            bool enabled;
        };
        // Used twice: here with its flags, and after the second Disabled click as a plain list of
        // ids that must all be off. The seven false entries depend on Pop-Up, Play Wav or Launch,
        // which are still unchecked at this point.
        const std::vector<Expect> afterEnable = {
            {IDC_SR_FREQUENCY, true},     {IDC_SR_MONTH, true},      {IDC_SR_DAY, true},
            {IDC_SR_HOUR, true},          {IDC_SR_MINUTE, true},     {IDC_SR_HOURSPIN, true},
            {IDC_SR_MINUTESPIN, true},    {IDC_SR_AM, true},         {IDC_SR_PM, true},
            {IDC_SR_POPUP, true},         {IDC_SR_BEEP, true},       {IDC_SR_PLAYWAV, true},
            {IDC_SR_LAUNCH, true},        {IDC_SR_MESSAGE, false},   {IDC_SR_WAVFILE, false},
            {IDC_SR_BROWSEWAV, false},    {IDC_SR_PROGRAM, false},   {IDC_SR_WORKDIR, false},
            {IDC_SR_WORKDIRLABEL, false}, {IDC_SR_BROWSEPGM, false},
        };
        for (const Expect& e : afterEnable) {
            EXPECT_EQ(ui.Enabled(e.id), e.enabled) << "control " << e.id;
        }

        ui.Click(IDC_SR_POPUP);
        EXPECT_TRUE(ui.Enabled(IDC_SR_MESSAGE));
        EXPECT_EQ(QApplication::focusWidget(), ui.W(IDC_SR_MESSAGE))
            << "Pop-Up moves the focus to the message";
        ui.Click(IDC_SR_PLAYWAV);
        EXPECT_TRUE(ui.Enabled(IDC_SR_WAVFILE));
        EXPECT_TRUE(ui.Enabled(IDC_SR_BROWSEWAV));
        ui.Click(IDC_SR_LAUNCH);
        for (int id : {IDC_SR_PROGRAM, IDC_SR_WORKDIR, IDC_SR_WORKDIRLABEL, IDC_SR_BROWSEPGM}) {
            EXPECT_TRUE(ui.Enabled(id)) << "control " << id;
        }
        // Beep has no edits of its own to enable; the click matters only for the stored flag
        // checked at the end.
        ui.Click(IDC_SR_BEEP);

        // disabled again: every field control off, the choices still shown
        ui.Click(IDC_SR_DISABLED);
        for (const Expect& e : afterEnable) {
            EXPECT_FALSE(ui.Enabled(e.id)) << "control " << e.id;
        }
        // Disabling greys the check boxes but must not clear them, or a user who switches a
        // reminder off for a while would lose its actions.
        EXPECT_TRUE(ui.Checked(IDC_SR_POPUP));
        EXPECT_TRUE(ui.Checked(IDC_SR_LAUNCH));
        for (int id : {IDC_SR_DISABLED, IDOK, IDC_SR_DELETE}) {
            EXPECT_TRUE(ui.Enabled(id)) << "control " << id;
        }
        ui.Click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    const CEvent& e = Copy();
    // The flag is the opposite of the check box: Disabled checked means m_bEnabled is false. The
    // four action flags below it are stored even though their controls ended up disabled.
    EXPECT_FALSE(e.m_bEnabled);
    EXPECT_TRUE(e.m_bPopUp);
    EXPECT_TRUE(e.m_bBeep);
    EXPECT_TRUE(e.m_bPlayWav);
    EXPECT_TRUE(e.m_bLaunch);
}

// Each case opens the dialog under one rule and chooses another, so the lists have to be rebuilt
// by the choice and not merely filled at opening.
TEST_F(ScheduleDlg, FrequencyDecidesTheMonthAndDaySections) {
    struct Case {
        const char* name;
        Frequency from;
        Frequency chosen;
        QStringList days;
        bool dayEnabled;
        QString dayShown;
        std::int16_t dayStored;
        bool monthEnabled;
        QString monthShown;
    };
    // The weekday list is counted from 1 with Sunday first, so a stored day of 7 shows as
    // Saturday.
    const QStringList weekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
    // The starting day is 9. Choosing Weekly brings it down to 7, while Daily leaves it at 9
    // because no day is shown. The One Time case starts as Weekly, so the 9 has already become 7
    // when the dialog opens, and 7 is what One Time then shows.
    const std::vector<Case> cases = {
        {"Weekly, day above 7", FREQ_DAILY, FREQ_WEEKLY, weekdays, true, "Saturday", 7, false, ""},
        {"Daily", FREQ_ONETIME, FREQ_DAILY, {}, false, "", 9, false, ""},
        {"Monthly", FREQ_YEARLY, FREQ_MONTHLY, DayNumbers(31), true, "9", 9, false, ""},
        {"Yearly", FREQ_MONTHLY, FREQ_YEARLY, DayNumbers(31), true, "9", 9, true, "March"},
        {"One Time", FREQ_WEEKLY, FREQ_ONETIME, DayNumbers(31), true, "7", 7, true, "March"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog is needed for each case because the driver runs only one step for a given
        // dialog. Its guarded pointer to the last dialog clears on destruction, so a new one at
        // the same address is still noticed.
        CScheduleDlg dlg;
        dlg.AddCopy(Reminder(c.from, 3, 9, 8, 0));
        m_driver.Then([&](CDialog& dialog) {
            Ui ui(dialog);
            ui.Choose(IDC_SR_FREQUENCY, FrequencyWord(c.chosen));
            EXPECT_EQ(Entries(ui.Combo(IDC_SR_DAY)), c.days);
            EXPECT_EQ(ui.Enabled(IDC_SR_DAY), c.dayEnabled);
            EXPECT_EQ(ui.Text(IDC_SR_DAY), c.dayShown);
            EXPECT_EQ(ui.Enabled(IDC_SR_MONTH), c.monthEnabled);
            EXPECT_EQ(ui.Text(IDC_SR_MONTH), c.monthShown);
            ui.Click(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        const CEvent& e = *dlg.Copies().front();
        EXPECT_EQ(e.m_nFrequency, c.chosen);
        EXPECT_EQ(e.m_nDay, c.dayStored);
        EXPECT_EQ(e.m_nMonth, 3) << "the month is kept while its list shows nothing";
        // Checked per case so that a failure is reported under its own trace. It also empties the
        // driver's queue, so a step left unused by one case cannot run in the next one.
        m_driver.Verify();
    }
}

// The day is fitted to the month when the reminder is shown, before the user touches anything. For
// example, 31 April opens with a list of 30 days and the 30th selected.
TEST_F(ScheduleDlg, DayListFollowsTheMonthWhenShown) {
    struct Case {
        Frequency frequency;
        std::int16_t month, day;
        int entries;
        std::int16_t dayStored;
    };
    const std::vector<Case> cases = {
        {FREQ_ONETIME, 4, 31, 30, 30},
        {FREQ_YEARLY, 6, 31, 30, 30},
        {FREQ_YEARLY, 12, 31, 31, 31},
        {FREQ_ONETIME, 1, 0, 31, 0},
        // A date carries no year: February offers the 29th, which is kept as it is (due on
        // 1 March in common years); only a day no February has is brought in.
        {FREQ_YEARLY, 2, 29, 29, 29},
        {FREQ_ONETIME, 2, 29, 29, 29},
        {FREQ_YEARLY, 2, 30, 29, 29},
        // Monthly has no month: a month left over from another rule does not shorten its days.
        {FREQ_MONTHLY, 9, 31, 31, 31},
        {FREQ_MONTHLY, 2, 31, 31, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "month " << c.month << " day " << c.day);
        CScheduleDlg dlg;
        dlg.AddCopy(Reminder(c.frequency, c.month, c.day, 8, 0));
        m_driver.Then([&](CDialog& dialog) {
            Ui ui(dialog);
            EXPECT_EQ(ui.Combo(IDC_SR_DAY)->count(), c.entries);
            // A day of 0 means that none is chosen: the list still offers its 31 days, but the
            // selection is blank and the 0 stays stored.
            EXPECT_EQ(ui.Text(IDC_SR_DAY), c.dayStored >= 1 ? QString::number(c.dayStored) : QString());
            Escape(ui);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The dialog was cancelled, yet the copy holds the fitted day. Showing a reminder writes
        // to its copy, so a caller cannot take an untouched copy for granted after IDCANCEL.
        EXPECT_EQ(dlg.Copies().front()->m_nDay, c.dayStored);
        m_driver.Verify();
    }
}

TEST_F(ScheduleDlg, ChangingTheMonthKeepsTheDayUntilShownAgain) {
    m_dlg.AddCopy(Reminder(FREQ_ONETIME, 3, 31, 8, 0));
    Run([&](Ui& ui) {
        // The month list has a blank entry at position 0, so a position equals the month number
        // and 2 is February.
        ui.Choose(IDC_SR_MONTH, 2);
        EXPECT_EQ(Copy().m_nMonth, 2);
        // The day list is not refitted by the choice itself. The 31st stays stored, and the list
        // keeps March's 31 entries until the reminder is shown again.
        EXPECT_EQ(Copy().m_nDay, 31);
        EXPECT_EQ(ui.Combo(IDC_SR_DAY)->count(), 31);
        // Two clicks bring the enabled state back to where it was. Their purpose is to make the
        // dialog show the reminder again, which is when the list shrinks to February's 29 days.
        ui.Click(IDC_SR_DISABLED);
        ui.Click(IDC_SR_DISABLED);
        EXPECT_EQ(ui.Combo(IDC_SR_DAY)->count(), 29);
        EXPECT_EQ(Copy().m_nDay, 29);
        // Unlike the month list, the day list has no blank entry, so position 14 is the 15th.
        ui.Choose(IDC_SR_DAY, 14);
        EXPECT_EQ(Copy().m_nDay, 15);
        ui.Choose(IDC_SR_MONTH, 0);
        EXPECT_EQ(Copy().m_nMonth, 0) << "the empty entry";
        ui.Click(IDOK);
    });
}

// Covers both directions of the conversion: hours 0 and 12 both show as "12" and differ only in
// the A.M. or P.M. button, and 13 shows as 1 P.M. A one-digit hour is padded with a space, a
// one-digit minute with a zero.
TEST_F(ScheduleDlg, TimeIsShownInTwelveHoursAndStoredBack) {
    struct Case {
        std::int16_t hour, minute;
        QString hourText;
        bool pm;
        QString minuteText;
        std::int16_t hourStored, minuteStored;
    };
    const std::vector<Case> cases = {
        {0, 0, "12", false, "00", 0, 0},
        {12, 5, "12", true, "05", 12, 5},
        {13, 30, " 1", true, "30", 13, 30},
        {23, 59, "11", true, "59", 23, 59},
        {9, 7, " 9", false, "07", 9, 7},
        // out of range in a damaged file: brought in range, and no message about it
        {30, 75, "11", true, "59", 23, 59},
        {-3, -5, "12", false, "00", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        CScheduleDlg dlg;
        dlg.AddCopy(Reminder(FREQ_DAILY, 1, 1, c.hour, c.minute));
        m_driver.Then([&](CDialog& dialog) {
            Ui ui(dialog);
            EXPECT_EQ(ui.Text(IDC_SR_HOUR), c.hourText);
            EXPECT_EQ(ui.Checked(IDC_SR_PM), c.pm);
            EXPECT_EQ(ui.Checked(IDC_SR_AM), !c.pm);
            EXPECT_EQ(ui.Text(IDC_SR_MINUTE), c.minuteText);
            Escape(ui);
        });
        dlg.DoModal();
        // For the out-of-range cases the correction is stored by showing alone, since the step
        // only reads and then cancels: 30:75 becomes 23:59, and -3:-5 becomes 0:00.
        EXPECT_EQ(dlg.Copies().front()->m_nHour, c.hourStored);
        EXPECT_EQ(dlg.Copies().front()->m_nMinute, c.minuteStored);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(m_services.calls.empty()) << m_services.calls.front();
        m_driver.Verify();
    }
}

TEST_F(ScheduleDlg, TypedHourFollowsTheEntryRule) {
    struct Case {
        QString typed;
        bool pm;
        bool message;
        QString shown;
        std::int16_t stored;
    };
    // The typed number is combined with the button that is on: 7 with P.M. is stored as 19, 12
    // with A.M. as 0. Both refused entries leave 1 in the edit, stored as 1 or 13. In " 5x" the
    // leading number counts, and the text is left as typed.
    const std::vector<Case> cases = {
        {"13", false, true, "1", 1},
        {"13", true, true, "1", 13},
        {"0", false, true, "1", 1},
        {"7", true, false, "7", 19},
        {"12", false, false, "12", 0},
        {"12", true, false, "12", 12},
        {" 5x", false, false, " 5x", 5},
        // no number yet: nothing stored, no message, until one is typed
        {"", true, false, "", 21},
        {"x", true, false, "x", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(("'" + c.typed + (c.pm ? "' P.M." : "' A.M.")).toStdString());
        // The recorder belongs to the fixture, so calls from an earlier case would otherwise be
        // counted in the exact comparison below.
        m_services.calls.clear();
        m_services.messageOwners.clear();
        CScheduleDlg dlg;
        // The starting hour selects the button: 9 opens with A.M. on and 21 with P.M. on. Neither
        // equals a value that a typed number should store, so a missed update shows up.
        dlg.AddCopy(Reminder(FREQ_DAILY, 1, 1, c.pm ? 21 : 9, 0));
        m_driver.Then([&](CDialog& dialog) {
            Ui ui(dialog);
            ui.TypeOver(IDC_SR_HOUR, c.typed);
            EXPECT_EQ(ui.Text(IDC_SR_HOUR), c.shown);
            // Checked before the dialog is finished, because the hour is stored while it is typed.
            // The same check after DoModal shows that closing does not change it.
            EXPECT_EQ(dlg.Copies().front()->m_nHour, c.stored);
            ui.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.Copies().front()->m_nHour, c.stored);
        // Comparing the whole list also proves that a refused entry brings up the message once and
        // not again when the dialog closes.
        EXPECT_EQ(m_services.calls,
                  c.message ? std::vector<std::string>{kHourMessage} : std::vector<std::string>{});
        for (QWidget* owner : m_services.messageOwners) {
            EXPECT_EQ(owner, &dlg) << "the message box belongs to the dialog";
        }
        m_driver.Verify();
    }
}

TEST_F(ScheduleDlg, TypedMinuteFollowsTheEntryRule) {
    struct Case {
        QString typed;
        bool message;
        QString shown;
        std::int16_t stored;
    };
    // A refused minute falls back to the last one stored, shown with two digits. For "-1" the lone
    // minus is no number yet and stores nothing, so the refusal returns to the starting 20. An
    // accepted "5" is left unpadded.
    const std::vector<Case> cases = {
        // typed one key at a time: 7 is stored before 75 is refused
        {"75", true, "07", 7},   {"60", true, "06", 6}, {"-1", true, "20", 20}, {"5", false, "5", 5},
        {"59", false, "59", 59}, {"", false, "", 20},   {"-", false, "-", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(("'" + c.typed + "'").toStdString());
        m_services.calls.clear();
        CScheduleDlg dlg;
        dlg.AddCopy(Reminder(FREQ_DAILY, 1, 1, 9, 20));
        m_driver.Then([&](CDialog& dialog) {
            Ui ui(dialog);
            ui.TypeOver(IDC_SR_MINUTE, c.typed);
            EXPECT_EQ(ui.Text(IDC_SR_MINUTE), c.shown);
            ui.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.Copies().front()->m_nMinute, c.stored);
        EXPECT_EQ(m_services.calls,
                  c.message ? std::vector<std::string>{kMinuteMessage} : std::vector<std::string>{});
        m_driver.Verify();
    }
}

// The hour arrows move the displayed number between 1 and 12 and leave the A.M. or P.M. button
// alone. From 11 A.M. up therefore gives 12 A.M., stored as 0, and from midnight down gives 11
// A.M.
TEST_F(ScheduleDlg, SpinArrowsStepAndStopAtTheirEnds) {
    struct Case {
        const char* name;
        std::int16_t hour, minute;
        int spin;
        bool up;
        QString hourText, minuteText;
        std::int16_t hourStored, minuteStored;
    };
    // An hour that was only shown keeps its padding, as in " 8", while one touched by its arrows
    // is written without it, even when it stays at its end. Minutes keep two digits and do not
    // carry into the hour: 8:59 up stays 8:59.
    const std::vector<Case> cases = {
        {"noon up stays", 12, 0, IDC_SR_HOURSPIN, true, "12", "00", 12, 0},
        {"1 P.M. down stays, no blank", 13, 0, IDC_SR_HOURSPIN, false, "1", "00", 13, 0},
        {"1 P.M. up", 13, 0, IDC_SR_HOURSPIN, true, "2", "00", 14, 0},
        {"11 A.M. up is 12 A.M.", 11, 0, IDC_SR_HOURSPIN, true, "12", "00", 0, 0},
        {"midnight down", 0, 0, IDC_SR_HOURSPIN, false, "11", "00", 11, 0},
        {"minute 00 down stays", 8, 0, IDC_SR_MINUTESPIN, false, " 8", "00", 8, 0},
        {"minute 59 up stays", 8, 59, IDC_SR_MINUTESPIN, true, " 8", "59", 8, 59},
        {"minute 09 up", 8, 9, IDC_SR_MINUTESPIN, true, " 8", "10", 8, 10},
        {"minute 10 down", 8, 10, IDC_SR_MINUTESPIN, false, " 8", "09", 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScheduleDlg dlg;
        dlg.AddCopy(Reminder(FREQ_DAILY, 1, 1, c.hour, c.minute));
        m_driver.Then([&](CDialog& dialog) {
            Ui ui(dialog);
            ui.Arrow(c.spin, c.up);
            EXPECT_EQ(ui.Text(IDC_SR_HOUR), c.hourText);
            EXPECT_EQ(ui.Text(IDC_SR_MINUTE), c.minuteText);
            ui.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.Copies().front()->m_nHour, c.hourStored);
        EXPECT_EQ(dlg.Copies().front()->m_nMinute, c.minuteStored);
        EXPECT_TRUE(m_services.calls.empty()) << m_services.calls.front();
        m_driver.Verify();
    }
}

// The buttons recompute the stored hour from the same displayed number: 7 moves between 7 and 19,
// and 12 between 0 and 12.
TEST_F(ScheduleDlg, MeridiemClicksMoveTheHour) {
    m_dlg.AddCopy(Reminder(FREQ_DAILY, 1, 1, 9, 0));
    Run([&](Ui& ui) {
        ui.TypeOver(IDC_SR_HOUR, "7");
        ui.Click(IDC_SR_PM);
        EXPECT_EQ(Copy().m_nHour, 19);
        ui.Click(IDC_SR_AM);
        EXPECT_EQ(Copy().m_nHour, 7);
        ui.TypeOver(IDC_SR_HOUR, "12");
        EXPECT_EQ(Copy().m_nHour, 0);
        ui.Click(IDC_SR_PM);
        EXPECT_EQ(Copy().m_nHour, 12);
        ui.Click(IDC_SR_AM);
        EXPECT_EQ(Copy().m_nHour, 0);
        // with the edit emptied the buttons move the stored hour
        ui.TypeOver(IDC_SR_HOUR, "5");
        // Emptying the edit stores nothing, so the 5 typed just before is still the hour. P.M.
        // turns it into 17, and the arrow then steps from that hour to 6 P.M., stored as 18.
        ui.TypeOver(IDC_SR_HOUR, "");
        ui.Click(IDC_SR_PM);
        EXPECT_EQ(Copy().m_nHour, 17);
        ui.Arrow(IDC_SR_HOURSPIN, true);
        EXPECT_EQ(ui.Text(IDC_SR_HOUR), "6");
        EXPECT_EQ(Copy().m_nHour, 18);
        ui.Click(IDOK);
    });
    EXPECT_TRUE(m_services.calls.empty()) << m_services.calls.front();
}

TEST_F(ScheduleDlg, ProgramBrowseSplitsThePathAtItsLastSlash) {
    struct Case {
        std::optional<QString> chosen;
        std::string program, workDir;
        std::string refused = {}; // the characters the message names
    };
    // The directory keeps its final slash, so directory and program can be joined as they stand.
    // Each part is quoted only if it needs it. A single quote inside a quoted part closes the
    // quotes, is escaped and opens them again, as a shell expects.
    const std::vector<Case> cases = {
        {QString("/usr/local/bin/edit"), "edit", "/usr/local/bin/"},
        {QString("/edit"), "edit", "/"},
        {QString("edit"), "edit", ""},
        {QString("/opt/caf\u00e9/run"), "run", "/opt/caf\xe9/"},
        // quoted, so that the joined command line still names the chosen file
        {QString("/opt/My Tools/run it"), "'run it'", "'/opt/My Tools/'"},
        {QString("/opt/it's/x"), "x", "'/opt/it'\\''s/'"},
        // Cancel, and a path the settings file cannot hold: the old program stays
        {std::nullopt, "old", "/was/"},
        {QString("/tmp/\u0437\u0432\u0443\u043a/x"), "old", "/was/", "\u0437 \u0432 \u0443 \u043a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.value_or("(cancel)").toStdString());
        m_services.calls.clear();
        // Replaces the whole queue with one answer. An answer of nullopt stands for Cancel in the
        // file dialog.
        m_services.openFileAnswers = {c.chosen};
        CScheduleDlg dlg;
        auto e = Reminder(FREQ_DAILY, 1, 1, 9, 0);
        e->m_bLaunch = true;
        e->m_strProgram = "old";
        e->m_strWorkDir = "/was/";
        dlg.AddCopy(std::move(e));
        m_driver.Then([&](CDialog& dialog) {
            Ui ui(dialog);
            ui.Click(IDC_SR_BROWSEPGM);
            // The edit's text is converted to the settings file's bytes before the comparison,
            // because the expected values are written in those bytes: an accented e is the single
            // byte E9.
            EXPECT_EQ(FromQString(ui.Text(IDC_SR_PROGRAM)), c.program);
            EXPECT_EQ(FromQString(ui.Text(IDC_SR_WORKDIR)), c.workDir);
            ui.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.Copies().front()->m_strProgram, c.program);
        EXPECT_EQ(dlg.Copies().front()->m_strWorkDir, c.workDir);
        // The program browse asks without a file pattern, so nothing follows the space; the wave
        // browse records "*.wav" there.
        std::vector<std::string> calls{"ChooseOpenFile "};
        // A browsed path with characters that cannot be kept is dropped as a whole, since a
        // shortened path would name another file. Typed text, in contrast, loses only the refused
        // characters.
        if (!c.refused.empty()) {
            calls.push_back("MessageBox Scheduled Reminder|These characters cannot be kept: " + c.refused +
                            "\n\nVarnolet keeps its texts in the Western European character set "
                            "(Windows-1252).|Exclamation");
        }
        EXPECT_EQ(m_services.calls, calls);
        m_driver.Verify();
    }
}

TEST_F(ScheduleDlg, WaveBrowsePlaysTheChoiceOnceAndKeepsOnlyAPlayableOne) {
    struct Case {
        const char* name;
        std::optional<QString> chosen;
        bool plays;
        std::vector<std::string> calls;
        std::string stored;
    };
    const std::string invalid = "MessageBox Invalid .WAV File|Cannot Play Sound|None";
    // The order of the calls matters: the file is chosen, played as a test, and only after a
    // failed play does the message appear. The old path then stays both in the edit and in the
    // copy.
    const std::vector<Case> cases = {
        {"playable",
         QString("/snd/bell.wav"),
         true,
         {"ChooseOpenFile *.wav", "PlayWave /snd/bell.wav"},
         "/snd/bell.wav"},
        {"not playable",
         QString("/snd/bad.wav"),
         false,
         {"ChooseOpenFile *.wav", "PlayWave /snd/bad.wav", invalid},
         "/old.wav"},
        {"cancel", std::nullopt, true, {"ChooseOpenFile *.wav"}, "/old.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_services.calls.clear();
        m_services.messageOwners.clear();
        m_services.openFileAnswers = {c.chosen};
        // In the cancel case this result is never asked for, because no sound is played without a
        // choice; the next assignment replaces it.
        m_services.playWaveResults = {c.plays};
        CScheduleDlg dlg;
        auto e = Reminder(FREQ_DAILY, 1, 1, 9, 0);
        e->m_bPlayWav = true;
        e->m_strWavFile = "/old.wav";
        dlg.AddCopy(std::move(e));
        m_driver.Then([&](CDialog& dialog) {
            Ui ui(dialog);
            ui.Click(IDC_SR_BROWSEWAV);
            EXPECT_EQ(FromQString(ui.Text(IDC_SR_WAVFILE)), c.stored);
            ui.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.Copies().front()->m_strWavFile, c.stored);
        // Compared after the dialog has closed, so a second play caused by leaving the edit or
        // finishing would be caught as well.
        EXPECT_EQ(m_services.calls, c.calls);
        for (QWidget* owner : m_services.messageOwners) {
            EXPECT_EQ(owner, &dlg);
        }
        m_driver.Verify();
    }
}

TEST_F(ScheduleDlg, MessageLinesRoundTripThroughTheEdit) {
    m_dlg.AddCopy(Reminder(FREQ_DAILY, 1, 1, 9, 0));
    Run([&](Ui& ui) {
        ui.Click(IDC_SR_POPUP);
        // A failed ASSERT leaves only this step, not the test. The dialog is then still open, and
        // the driver closes it and reports it.
        ASSERT_EQ(QApplication::focusWidget(), ui.Message());
        // an edit left empty holds no line
        ui.Leave();
        EXPECT_TRUE(Copy().m_astrMessage.empty());

        // The click goes to the viewport because that is the widget of a scrolling text edit that
        // receives the mouse.
        QTest::mouseClick(ui.Message()->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClicks(ui.Message(), "a");
        // Return has to start a new line in this edit and must not press the dialog's default
        // button.
        QTest::keyClick(ui.Message(), Qt::Key_Return);
        QTest::keyClicks(ui.Message(), "b");
        EXPECT_TRUE(Copy().m_astrMessage.empty()) << "stored only when the edit is left";
        ui.Leave();
        EXPECT_EQ(Copy().m_astrMessage, (std::vector<std::string>{"a", "b"}));

        // shown again the two lines are two lines, and leaving unchanged stores the same
        ui.Click(IDC_SR_DISABLED);
        ui.Click(IDC_SR_DISABLED);
        EXPECT_EQ(ui.Message()->document()->blockCount(), 2);
        EXPECT_EQ(ui.Text(IDC_SR_MESSAGE), "a\nb");
        // Gives the edit the focus again without changing it, so that the next Leave goes through
        // the storing path with unchanged text.
        QTest::mouseClick(ui.Message()->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        ui.Leave();
        EXPECT_EQ(Copy().m_astrMessage, (std::vector<std::string>{"a", "b"}));
        ui.Click(IDOK);
    });
}

// A character the settings file cannot hold is refused as it is typed, with a message that
// names it; the edit and what is stored keep the rest. A path edit the same.
TEST_F(ScheduleDlg, CharactersWindows1252CannotHoldAreRefusedAsTheyAreTyped) {
    auto e = Reminder(FREQ_DAILY, 1, 1, 9, 0);
    // The flags are set before the dialog opens so that both edits are enabled from the start.
    e->m_bPopUp = e->m_bPlayWav = true;
    m_dlg.AddCopy(std::move(e));
    const std::string refusal =
        "MessageBox Scheduled Reminder|These characters cannot be kept: \u2603\n\nVarnolet "
        "keeps its texts in the Western European character set (Windows-1252).|Exclamation";
    Run([&](Ui& ui) {
        QTest::mouseClick(ui.Message()->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        Ui::Type(ui.Message(), QStringLiteral("Caf\u00E9 \u2603!"));
        EXPECT_EQ(ui.Text(IDC_SR_MESSAGE), "Caf\u00E9 !");
        // Seven characters are typed and only the snowman is refused, with one message. The
        // accented e has a place in Windows-1252 and passes.
        EXPECT_EQ(m_services.calls, std::vector<std::string>{refusal});
        EXPECT_EQ(QApplication::focusWidget(), ui.Message()) << "the focus stays in the edit";
        ui.Leave();
        EXPECT_EQ(Copy().m_astrMessage, std::vector<std::string>{"Caf\xE9 !"});

        // Cleared so that the second comparison counts only the message caused by the path edit.
        m_services.calls.clear();
        ui.TypeOver(IDC_SR_WAVFILE, QStringLiteral("/tmp/\u2603.wav"));
        EXPECT_EQ(ui.Text(IDC_SR_WAVFILE), "/tmp/.wav");
        EXPECT_EQ(m_services.calls, std::vector<std::string>{refusal});
        ui.Click(IDOK);
    });
}

TEST_F(ScheduleDlg, TextsAreCutToTheirLimitsInSettingsFileBytes) {
    auto e = Reminder(FREQ_DAILY, 1, 1, 9, 0);
    e->m_bPopUp = e->m_bPlayWav = e->m_bLaunch = true;
    m_dlg.AddCopy(std::move(e));
    // The 120 characters exceed the limits when counted as file bytes. A limit counted in UTF-8
    // would take two bytes for each and cut a path after 49 characters, which the comparisons
    // below would catch.
    const QString accented(120, QChar(0xE9)); // one byte each in the file, two in UTF-8
    Run([&](Ui& ui) {
        for (int id : {IDC_SR_WAVFILE, IDC_SR_PROGRAM, IDC_SR_WORKDIR}) {
            ui.TypeOver(id, accented);
            ui.Leave();
        }
        QTest::mouseClick(ui.Message()->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClicks(ui.Message(), QString(150, QLatin1Char('x')));
        QTest::keyClick(ui.Message(), Qt::Key_Return);
        Ui::Type(ui.Message(), accented);
        ui.Leave();
        ui.Click(IDOK);
    });
    // The path edits hold 99 bytes. The message limit is 100 bytes and applies to each line
    // separately, so the two lines keep 100 characters each, 200 in all.
    const std::string cut(99, '\xe9');
    EXPECT_EQ(Copy().m_strWavFile, cut);
    EXPECT_EQ(Copy().m_strProgram, cut);
    EXPECT_EQ(Copy().m_strWorkDir, cut);
    EXPECT_EQ(Copy().m_astrMessage,
              (std::vector<std::string>{std::string(100, 'x'), std::string(100, '\xe9')}));
}

TEST_F(ScheduleDlg, TypingIsKeptWhenTheDialogEndsWithoutLeavingTheEdit) {
    struct Case {
        int id;
        // A pointer to the member lets one loop check three different text fields of the copy.
        std::string CEvent::*field;
    };
    for (const Case& c :
         {Case{IDC_SR_WAVFILE, &CEvent::m_strWavFile}, Case{IDC_SR_PROGRAM, &CEvent::m_strProgram},
          Case{IDC_SR_WORKDIR, &CEvent::m_strWorkDir}}) {
        SCOPED_TRACE(c.id);
        CScheduleDlg dlg;
        auto e = Reminder(FREQ_DAILY, 1, 1, 9, 0);
        e->m_bPlayWav = e->m_bLaunch = true;
        dlg.AddCopy(std::move(e));
        m_driver.Then([&](CDialog& dialog) {
            Ui ui(dialog);
            ui.TypeOver(c.id, "typed");
            // Return in a one-line edit finishes the dialog while the focus is still in the edit,
            // so storing cannot depend on the focus leaving it first.
            QTest::keyClick(ui.W(c.id), Qt::Key_Return);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ((*dlg.Copies().front()).*c.field, "typed");
        m_driver.Verify();
    }
    // the message edit keeps Enter for its lines; a click on -Finished- leaves it
    CScheduleDlg dlg;
    auto e = Reminder(FREQ_DAILY, 1, 1, 9, 0);
    e->m_bPopUp = true;
    dlg.AddCopy(std::move(e));
    m_driver.Then([&](CDialog& dialog) {
        Ui ui(dialog);
        QTest::mouseClick(ui.Message()->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClicks(ui.Message(), "note");
        ui.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.Copies().front()->m_astrMessage, std::vector<std::string>{"note"});
}

TEST_F(ScheduleDlg, NavigationAndDeleteKeepTheIndexInTheList) {
    // The minutes 10, 11 and 12 identify the reminders on screen, and the sources 100 to 102
    // identify them in the list. The sum is an int, so it is cast back to the field's width.
    for (std::int16_t i = 0; i < 3; ++i) {
        m_dlg.AddCopy(Reminder(FREQ_DAILY, 1, 1, 9, static_cast<std::int16_t>(10 + i)),
                      static_cast<std::uint64_t>(100 + i));
    }
    Run([&](Ui& ui) {
        EXPECT_EQ(ui.Text(IDC_SR_MINUTE), "10");
        EXPECT_FALSE(ui.Enabled(IDC_SR_PREVIOUS));
        EXPECT_TRUE(ui.Enabled(IDC_SR_NEXT));
        ui.Click(IDC_SR_NEXT);
        EXPECT_TRUE(ui.Enabled(IDC_SR_PREVIOUS));
        ui.Click(IDC_SR_NEXT);
        EXPECT_EQ(m_dlg.m_nIndex, 2);
        EXPECT_EQ(ui.Text(IDC_SR_MINUTE), "12");
        EXPECT_FALSE(ui.Enabled(IDC_SR_NEXT));
        // delete at the end: the new last one is shown
        ui.Click(IDC_SR_DELETE);
        // With the last of three removed, index 2 would point past the end, so it moves back to 1.
        EXPECT_EQ(m_dlg.m_nIndex, 1);
        EXPECT_EQ(ui.Text(IDC_SR_MINUTE), "11");
        EXPECT_FALSE(ui.Enabled(IDC_SR_NEXT));
        EXPECT_TRUE(ui.Enabled(IDC_SR_PREVIOUS));
        ui.Click(IDC_SR_PREVIOUS);
        EXPECT_FALSE(ui.Enabled(IDC_SR_PREVIOUS));
        ui.Click(IDOK);
    });
    ASSERT_EQ(m_dlg.Copies().size(), 2u);
    EXPECT_EQ(Copy(0).m_nMinute, 10);
    EXPECT_EQ(Copy(1).m_nMinute, 11);
    // The reminder with source 102 was deleted, so the second copy must still be the one from 101.
    EXPECT_EQ(m_dlg.SourceOf(1), 101u);
}

TEST_F(ScheduleDlg, DeletingTheFirstShowsTheNextInItsPlace) {
    for (std::int16_t i = 0; i < 3; ++i) {
        m_dlg.AddCopy(Reminder(FREQ_DAILY, 1, 1, 9, static_cast<std::int16_t>(10 + i)),
                      static_cast<std::uint64_t>(100 + i));
    }
    Run([&](Ui& ui) {
        ui.Click(IDC_SR_DELETE);
        // The index stays at 0 while the list moves up by one, so the former second reminder
        // appears without any navigation.
        EXPECT_EQ(m_dlg.m_nIndex, 0);
        EXPECT_EQ(ui.Text(IDC_SR_MINUTE), "11");
        EXPECT_FALSE(ui.Enabled(IDC_SR_PREVIOUS));
        EXPECT_TRUE(ui.Enabled(IDC_SR_NEXT));
        ui.Click(IDOK);
    });
    ASSERT_EQ(m_dlg.Copies().size(), 2u);
    // each copy still knows the document reminder it came from
    EXPECT_EQ(m_dlg.SourceOf(0), 101u);
    EXPECT_EQ(m_dlg.SourceOf(1), 102u);
}

TEST_F(ScheduleDlg, DeletingTheOnlyReminderEndsWithOK) {
    m_dlg.AddCopy(Reminder(FREQ_DAILY, 1, 1, 9, 0));
    const int result = Run([&](Ui& ui) {
        ui.Click(IDC_SR_DELETE);
        // The dialog closes during the click itself, as there is no reminder left to show; the
        // step needs no further click to end it.
        EXPECT_FALSE(ui.Dialog().isVisible());
    });
    // Ending with IDOK and not IDCANCEL lets the caller treat the emptied list as the user's
    // accepted result.
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(m_dlg.Copies().empty());
}

TEST_F(ScheduleDlg, AnEmptyListEndsAtOnce) {
    // DoModal is called directly because Run would queue a step. No dialog appears to use it, and
    // the driver's final check would report it as left over.
    EXPECT_EQ(m_dlg.DoModal(), IDOK);
    EXPECT_EQ(m_driver.Shown(), 0);
}

TEST_F(ScheduleDlg, EditingLeavesTheDueMomentAndReservedFieldsAlone) {
    auto e = Reminder(FREQ_WEEKLY, 5, 3, 9, 0);
    // The due moment and the reserved fields have no control in these steps, so the values given
    // here must come out unchanged, whatever else is edited.
    e->m_time = CTimeValue(123456);
    e->m_nReserved1 = 7;
    e->m_nReserved2 = -8;
    m_dlg.AddCopy(std::move(e));
    Run([&](Ui& ui) {
        ui.Arrow(IDC_SR_MINUTESPIN, true);
        ui.Choose(IDC_SR_FREQUENCY, FrequencyWord(FREQ_MONTHLY));
        ui.Click(IDC_SR_DISABLED);
        ui.Click(IDOK);
    });
    EXPECT_EQ(Copy().m_time, CTimeValue(123456));
    EXPECT_EQ(Copy().m_nReserved1, 7);
    EXPECT_EQ(Copy().m_nReserved2, -8);
    EXPECT_EQ(Copy().m_nMinute, 1);
    // The month survives a change from Weekly to Monthly, neither of which uses it, so a later
    // switch to Yearly can show it again.
    EXPECT_EQ(Copy().m_nMonth, 5);
    EXPECT_FALSE(Copy().m_bEnabled);
}

TEST_F(ScheduleDlg, TypingBelongsToTheReminderItWasTypedFor) {
    // Alt+N clicks Next >> with the focus still in the edit; the reminder shown next has no
    // wave file, so its edit is disabled under the typing.
    auto first = Reminder(FREQ_DAILY, 1, 1, 9, 0);
    first->m_bPlayWav = true;
    m_dlg.AddCopy(std::move(first));
    m_dlg.AddCopy(Reminder(FREQ_DAILY, 1, 1, 9, 0));
    Run([&](Ui& ui) {
        ui.TypeOver(IDC_SR_WAVFILE, "typed");
        // The key goes to the dialog, so the focus does not leave the edit by a click or a Tab
        // before the next reminder is shown.
        QTest::keyClick(&ui.Dialog(), Qt::Key_N, Qt::AltModifier);
        // The shortcut's click may arrive later, so events are processed until the index changes,
        // for at most two seconds. Finishing earlier could close the dialog on the first reminder.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_dlg.m_nIndex == 1; }, 2000));
        ui.Click(IDOK);
    });
    EXPECT_EQ(Copy(0).m_strWavFile, "typed");
    // The second copy must stay empty: storing the pending text after the index had moved would
    // put it into the wrong reminder.
    EXPECT_EQ(Copy(1).m_strWavFile, "");
}
