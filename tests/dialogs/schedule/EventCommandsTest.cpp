// Events > Schedule (New) and Events > Browse against a document: what reaches its list and its
// settings file, and when the save prompt asks.
#include "CEventCommands.h"
#include "CScheduleDlg.h"
#include "CVarnoletDoc.h"
#include "CommandRouting.h"
#include "RecordingReminderSinks.h"
#include "ReminderFileStore.h"
#include "ReminderScheduler.h"
#include "ScheduleTestSupport.h"
#include "SettingsFileIo.h"
#include "TestSupport.h"

#include <QLabel>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace scheduletest;

namespace {

// Fixture for the two commands, run against a document whose settings file lies in a fresh
// temporary directory. The document is declared before the commands because members are
// initialised in declaration order and the commands are built on it. The commands block until
// their dialogs close, so a test queues its steps first and calls the command afterwards.
class EventCommands : public ScheduleTest {
protected:
    QTemporaryDir m_dir;
    CVarnoletDoc m_doc;
    CEventCommands m_commands{m_doc, nullptr};

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The path is set but no file is created, so FileWritten() stays false until something
        // saves.
        m_doc.m_strCfgPath = m_dir.filePath("varnolet.cfg").toStdString();
    }

    bool FileWritten() const { return std::filesystem::exists(m_doc.m_strCfgPath); }

    // The reminders the settings file holds.
    std::vector<std::unique_ptr<CEvent>> Saved() const {
        // Reads through a second document, so that comparisons show what reached the disk and not
        // what m_doc holds in memory. A failed load is recorded as a test failure, and whatever
        // was loaded is still returned.
        CVarnoletDoc loaded;
        EXPECT_TRUE(loaded.LoadFrom(m_doc.m_strCfgPath));
        return std::move(loaded.m_events);
    }

    // Three enabled daily reminders at 9:10, 9:11 and 9:12 with stale due moments, so that a
    // recomputation shows.
    void AddThree() {
        // Gives minutes 10, 11, 12, due moments 1000, 1001, 1002 seconds and reserved values 40,
        // 41, 42. The reserved values are markers that show whether a reminder keeps its other
        // fields through the dialog.
        for (std::int16_t i = 0; i < 3; ++i) {
            auto e = Reminder(FREQ_DAILY, 1, 1, 9, static_cast<std::int16_t>(10 + i));
            e->m_time = CTimeValue(1000 + i);
            e->m_nReserved1 = static_cast<std::int16_t>(40 + i);
            m_doc.AddEvent(std::move(e));
        }
    }

    // The stored due moments in list order, taken before and after a command to show whether
    // anything was recomputed.
    std::vector<std::int64_t> DueMoments() const {
        std::vector<std::int64_t> times;
        for (const auto& e : m_doc.m_events) {
            times.push_back(e->m_time.GetTime());
        }
        return times;
    }

    // Queues a step for the next dialog to open; each dialog uses up one step, in the order
    // queued. The step is captured by value because it runs later, from inside the modal dialog,
    // when the caller's temporary is gone.
    void Step(std::function<void(Ui&)> step) {
        m_driver.Then([step](CDialog& dialog) {
            Ui ui(dialog);
            step(ui);
        });
    }

    // The prompt's step: checks it is the save prompt, then answers.
    void Prompt(std::function<void(Ui&)> answer) {
        // The checks are EXPECTs and come before the answer: a failed one still lets the answer
        // run, which closes the prompt and lets the command return.
        Step([answer](Ui& ui) {
            EXPECT_EQ(ui.Dialog().windowTitle(), "Verify");
            EXPECT_EQ(ui.Text(IDOK), "Yes");
            EXPECT_EQ(ui.Text(IDCANCEL), "Discard");
            bool asked = false;
            // The question is looked up by its text among all the controls, and the cast skips
            // those that are not labels.
            for (QWidget* control : ui.Dialog().Controls()) {
                auto* label = qobject_cast<QLabel*>(control);
                asked = asked || (label != nullptr && label->text() == "Save Changes?");
            }
            EXPECT_TRUE(asked);
            EXPECT_EQ(QApplication::focusWidget(), ui.W(IDOK));
            answer(ui);
        });
    }
};

// The due moment the reminder would get if computed now. ComputeNext() overwrites m_time, so it
// runs on a clone and the document's own reminder stays as the command left it.
std::int64_t NextOccurrence(const CEvent& e) {
    auto copy = e.Clone();
    copy->ComputeNext();
    return copy->m_time.GetTime();
}

} // namespace

TEST_F(EventCommands, ScheduleNewOpensOnADisabledOneTimeReminder) {
    Step([](Ui& ui) {
        EXPECT_EQ(ui.Text(IDC_SR_FREQUENCY), "One Time");
        EXPECT_EQ(ui.Text(IDC_SR_MONTH), "January");
        EXPECT_EQ(ui.Combo(IDC_SR_DAY)->count(), 31);
        EXPECT_EQ(ui.Text(IDC_SR_DAY), "1");
        // Midnight in 12-hour form: hour 0 reads as 12 with AM checked.
        EXPECT_EQ(ui.Text(IDC_SR_HOUR), "12");
        EXPECT_TRUE(ui.Checked(IDC_SR_AM));
        EXPECT_FALSE(ui.Checked(IDC_SR_PM));
        EXPECT_EQ(ui.Text(IDC_SR_MINUTE), "00");
        EXPECT_TRUE(ui.Checked(IDC_SR_DISABLED));
        for (int id : {IDC_SR_POPUP, IDC_SR_BEEP, IDC_SR_PLAYWAV, IDC_SR_LAUNCH}) {
            EXPECT_FALSE(ui.Checked(id)) << "control " << id;
        }
        // While Disabled is checked, the fields, the action boxes and the movement buttons are all
        // greyed; OK, Delete and the Disabled box itself stay usable.
        for (int id :
             {IDC_SR_FREQUENCY, IDC_SR_MONTH,      IDC_SR_DAY,          IDC_SR_HOUR,      IDC_SR_MINUTE,
              IDC_SR_HOURSPIN,  IDC_SR_MINUTESPIN, IDC_SR_MESSAGE,      IDC_SR_WAVFILE,   IDC_SR_PROGRAM,
              IDC_SR_WORKDIR,   IDC_SR_POPUP,      IDC_SR_BEEP,         IDC_SR_PLAYWAV,   IDC_SR_LAUNCH,
              IDC_SR_AM,        IDC_SR_PM,         IDC_SR_WORKDIRLABEL, IDC_SR_BROWSEWAV, IDC_SR_BROWSEPGM,
              IDC_SR_PREVIOUS,  IDC_SR_NEXT}) {
            EXPECT_FALSE(ui.Enabled(id)) << "control " << id;
        }
        for (int id : {IDOK, IDC_SR_DELETE, IDC_SR_DISABLED}) {
            EXPECT_TRUE(ui.Enabled(id)) << "control " << id;
        }
        QTest::keyClick(&ui.Dialog(), Qt::Key_Escape);
    });
    m_commands.OnScheduleNew();
    EXPECT_EQ(m_doc.GetEventCount(), 0) << "Escape adds nothing";
    EXPECT_FALSE(FileWritten());
}

TEST_F(EventCommands, ScheduleNewFinishedAddsTheReminderWithItsFirstDueMomentAndSaves) {
    // One reminder is already there, so the new one must be appended at index 1 and both must
    // reach the file.
    m_doc.AddEvent(Reminder(FREQ_DAILY, 1, 1, 7, 0));
    Step([](Ui& ui) {
        // Disabled has to be cleared first: until then the controls used below are greyed and take
        // no input.
        ui.Click(IDC_SR_DISABLED);
        ui.Choose(IDC_SR_MONTH, 3);
        // The day list counts from 0, so choosing 14 gives the 15th, while choosing 3 in the month
        // list gives March. The expected m_nDay 15 and m_nMonth 3 rest on this difference.
        ui.Choose(IDC_SR_DAY, 14);
        // The hour is typed in 12-hour form; 2 with PM is stored as 2 + 12 = 14.
        ui.TypeOver(IDC_SR_HOUR, "2");
        ui.Click(IDC_SR_PM);
        ui.TypeOver(IDC_SR_MINUTE, "30");
        ui.Click(IDC_SR_POPUP);
        QTest::keyClicks(ui.Message(), "Lunch");
        ui.Click(IDOK);
    });
    m_commands.OnScheduleNew();
    ASSERT_EQ(m_doc.GetEventCount(), 2);
    const CEvent& added = *m_doc.GetEvent(1);
    EXPECT_TRUE(added.m_bEnabled);
    EXPECT_EQ(added.m_nMonth, 3);
    EXPECT_EQ(added.m_nDay, 15);
    EXPECT_EQ(added.m_nHour, 14);
    EXPECT_EQ(added.m_nMinute, 30);
    EXPECT_EQ(added.m_astrMessage, std::vector<std::string>{"Lunch"});
    // 15 March 2024 14:30 UTC, five days after the test's now
    EXPECT_EQ(added.m_time, CTimeValue(2024, 3, 15, 14, 30, 0));
    ASSERT_TRUE(FileWritten());
    const auto saved = Saved();
    ASSERT_EQ(saved.size(), 2u);
    // Compares the whole reminder, so a field that the file lost or altered fails here even if it
    // is not checked above.
    EXPECT_TRUE(*saved[1] == added);
}

// The untouched defaults mean 1 January at 0:00. The test's now is 10 March 2024, so this year's
// date has passed and the next is in 2025. The due moment is computed although the reminder is
// disabled.
TEST_F(EventCommands, ScheduleNewFinishedAtOnceAddsADisabledReminderForNextFirstOfJanuary) {
    Step([](Ui& ui) { ui.Click(IDOK); });
    m_commands.OnScheduleNew();
    ASSERT_EQ(m_doc.GetEventCount(), 1);
    EXPECT_FALSE(m_doc.GetEvent(0)->m_bEnabled);
    EXPECT_EQ(m_doc.GetEvent(0)->m_time, CTimeValue(2025, 1, 1, 0, 0, 0));
    EXPECT_TRUE(FileWritten());
}

TEST_F(EventCommands, ScheduleNewWithItsReminderDeletedAddsNothingAndNeverAsks) {
    // Deleting the only reminder ends the dialog by itself, so the step has no OK to click. No
    // prompt step is queued either, because none should open.
    Step([](Ui& ui) { ui.Click(IDC_SR_DELETE); });
    m_commands.OnScheduleNew();
    EXPECT_EQ(m_doc.GetEventCount(), 0);
    EXPECT_FALSE(FileWritten());
}

// The file counts reminders in 16 bits: a full list says so and no dialog takes a reminder it
// could not keep.
TEST_F(EventCommands, ScheduleNewOnAFullListSaysSoAndAddsNothing) {
    // Disabled reminders count towards the limit just as enabled ones do.
    for (int i = 0; i < CVarnoletDoc::kMaxEvents; ++i) {
        m_doc.AddEvent(Reminder(FREQ_DAILY, 1, 1, 7, 0, false));
    }
    m_commands.OnScheduleNew();
    // The limit is checked before the dialog is opened, so the user types nothing that would then
    // be refused.
    EXPECT_EQ(m_driver.Shown(), 0) << "no dialog to type into";
    EXPECT_EQ(m_services.calls,
              (std::vector<std::string>{
                  "MessageBox Scheduled Reminder|The list is full: the settings file keeps at most 32,767 "
                  "reminders. Remove one before you add another.|Exclamation"}));
    EXPECT_EQ(m_doc.m_events.size(), static_cast<std::size_t>(CVarnoletDoc::kMaxEvents));
    EXPECT_FALSE(FileWritten());
    // One fewer: the dialog opens again.
    m_doc.RemoveEvent(0);
    // The limit is inclusive: with 32,766 reminders left, one more fits and brings the list back
    // to 32,767.
    Step([](Ui& ui) { ui.Click(IDOK); });
    m_commands.OnScheduleNew();
    EXPECT_EQ(m_doc.GetEventCount(), CVarnoletDoc::kMaxEvents);
    EXPECT_TRUE(FileWritten());
}

// A reminder the settings file could not read back is said, not added.
TEST_F(EventCommands, ScheduleNewFinishedPastWhatTheFileTakesSaysSoAndAddsNothing) {
    // Filled to within a few bytes of the reader's bound.
    const auto withMessage = [](std::size_t bytes) {
        // A disabled reminder with a single message line of the given length, so that its
        // estimated size can be steered by the byte.
        auto e = Reminder(FREQ_DAILY, 1, 1, 7, 0, false);
        e->m_astrMessage = {std::string(bytes, 'x')};
        return e;
    };
    // Adds large reminders for as long as another one still fits within the bound, which leaves a
    // gap smaller than one of them.
    while (m_doc.EstimatedBytes() + withMessage(65000)->EstimatedBytes() <= SettingsFileIo::kMaxFileBytes) {
        m_doc.AddEvent(withMessage(65000));
    }
    const std::size_t room = SettingsFileIo::kMaxFileBytes - m_doc.EstimatedBytes();
    // Fills the gap with one last reminder. Its text is the room left, less what a reminder takes
    // with an empty message, less 2 bytes kept free.
    m_doc.AddEvent(withMessage(room - withMessage(0)->EstimatedBytes() - 2));
    // Confirms the filling before the command is tried. The subtraction is unsigned, so an
    // estimate past the bound would wrap to a huge number and fail here too.
    ASSERT_LE(SettingsFileIo::kMaxFileBytes - m_doc.EstimatedBytes(), 4u);
    const int count = m_doc.GetEventCount();
    // Here the dialog does open, unlike with a full list: the size is judged once the reminder is
    // finished. Even the default reminder needs more than the 4 bytes that may be left.
    Step([](Ui& ui) { ui.Click(IDOK); });
    m_commands.OnScheduleNew();
    EXPECT_EQ(m_services.calls,
              (std::vector<std::string>{"MessageBox Scheduled Reminder|The settings file would grow "
                                        "past 8 MiB, more than the program reads back; nothing "
                                        "added.|Exclamation"}));
    EXPECT_EQ(m_doc.GetEventCount(), count);
    EXPECT_FALSE(FileWritten());
}

TEST_F(EventCommands, BrowseIsEnabledOnlyWithReminders) {
    CCmdUI empty;
    m_commands.OnUpdateBrowse(empty);
    EXPECT_FALSE(empty.IsEnabled());
    m_doc.AddEvent(Reminder(FREQ_DAILY, 1, 1, 7, 0));
    // A second CCmdUI, so that the state set by the first call cannot carry over into this check.
    CCmdUI one;
    m_commands.OnUpdateBrowse(one);
    EXPECT_TRUE(one.IsEnabled());
}

TEST_F(EventCommands, BrowseWithOnlyMovingNeverAsksAndChangesNothing) {
    AddThree();
    // The moments are the stale 1000 to 1002, so an unwanted recomputation or write-back would
    // change them.
    const auto before = DueMoments();
    Step([](Ui& ui) {
        EXPECT_EQ(ui.Text(IDC_SR_MINUTE), "10") << "the first reminder is shown first";
        ui.Click(IDC_SR_NEXT);
        ui.Click(IDC_SR_NEXT);
        ui.Click(IDC_SR_PREVIOUS);
        ui.Click(IDOK);
    });
    m_commands.OnBrowse();
    EXPECT_EQ(m_doc.GetEventCount(), 3);
    EXPECT_EQ(DueMoments(), before);
    EXPECT_FALSE(FileWritten());
}

// Showing a reminder never changes it: dates the day list once cut short (29 February, a
// monthly 31st with a February left over from another rule) come through a Browse untouched.
TEST_F(EventCommands, BrowseShowingDatesAtTheMonthsEndNeverAsks) {
    m_doc.AddEvent(Reminder(FREQ_YEARLY, 2, 29, 8, 0));
    m_doc.AddEvent(Reminder(FREQ_ONETIME, 2, 29, 8, 0));
    // A monthly reminder does not use its month, yet February is still stored in it. The day list
    // must offer 31 all the same; cutting it to 29 would alter the reminder and bring up the
    // prompt.
    m_doc.AddEvent(Reminder(FREQ_MONTHLY, 2, 31, 8, 0));
    Step([](Ui& ui) {
        EXPECT_EQ(ui.Text(IDC_SR_MONTH), "February");
        EXPECT_EQ(ui.Text(IDC_SR_DAY), "29");
        ui.Click(IDC_SR_NEXT);
        EXPECT_EQ(ui.Text(IDC_SR_DAY), "29");
        ui.Click(IDC_SR_NEXT);
        EXPECT_EQ(ui.Text(IDC_SR_DAY), "31");
        ui.Click(IDOK);
    });
    m_commands.OnBrowse(); // a prompt would find no step to answer it
    // Checks the driver's queued steps against the dialogs that came up.
    m_driver.Verify();
    EXPECT_EQ(m_doc.GetEvent(0)->m_nDay, 29);
    EXPECT_EQ(m_doc.GetEvent(1)->m_nDay, 29);
    EXPECT_EQ(m_doc.GetEvent(2)->m_nDay, 31);
    EXPECT_FALSE(FileWritten());
}

TEST_F(EventCommands, BrowseAfterAChangeAsksAndOnlyYesSaves) {
    struct Case {
        const char* name;
        std::function<void(Ui&)> answer;
        bool saved;
    };
    // Escape and closing the window must count as Discard; only the Yes button saves.
    const std::vector<Case> cases = {
        {"Yes", [](Ui& ui) { ui.Click(IDOK); }, true},
        {"Discard", [](Ui& ui) { ui.Click(IDCANCEL); }, false},
        {"Escape", [](Ui& ui) { QTest::keyClick(&ui.Dialog(), Qt::Key_Escape); }, false},
        {"Close", [](Ui& ui) { ui.Dialog().close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture. Without this reset, the file written by the Yes case would
        // make FileWritten() true in the cases that must not save.
        m_doc.m_events.clear();
        std::filesystem::remove(m_doc.m_strCfgPath);
        AddThree();
        const auto before = DueMoments();
        Step([](Ui& ui) {
            ui.Click(IDC_SR_NEXT);
            // Moves the second reminder from 9:11 to 9:12, a single change that is enough for the
            // prompt.
            ui.Arrow(IDC_SR_MINUTESPIN, true);
            ui.Click(IDOK);
        });
        // Queued after the Browse step because the prompt opens only once the dialog has been
        // closed with OK.
        Prompt(c.answer);
        m_commands.OnBrowse();
        m_driver.Verify();

        ASSERT_EQ(m_doc.GetEventCount(), 3);
        if (c.saved) {
            EXPECT_EQ(m_doc.GetEvent(1)->m_nMinute, 12);
            // Yes recomputes the whole list, not just the edited reminder: the stale 1000 and 1002
            // of the other two must be replaced as well.
            for (int i = 0; i < 3; ++i) {
                const CEvent& e = *m_doc.GetEvent(i);
                EXPECT_EQ(e.m_time.GetTime(), NextOccurrence(e)) << "reminder " << i << " recomputed";
                EXPECT_EQ(e.m_nReserved1, 40 + i) << "kept through the dialog";
            }
            ASSERT_TRUE(FileWritten());
            const auto saved = Saved();
            ASSERT_EQ(saved.size(), 3u);
            EXPECT_EQ(saved[1]->m_nMinute, 12);
        } else {
            EXPECT_EQ(m_doc.GetEvent(1)->m_nMinute, 11);
            EXPECT_EQ(DueMoments(), before) << "the due moments are untouched too";
            EXPECT_FALSE(FileWritten());
        }
    }
}

TEST_F(EventCommands, EscapeFromBrowseNeverAsks) {
    AddThree();
    const auto before = DueMoments();
    // Makes two real changes, an edit and a deletion, so that Escape has something to throw away.
    // The dialog works on copies, so the document still holds three reminders, the first at minute
    // 10.
    Step([](Ui& ui) {
        ui.Arrow(IDC_SR_MINUTESPIN, true);
        ui.Click(IDC_SR_DELETE);
        QTest::keyClick(&ui.Dialog(), Qt::Key_Escape);
    });
    m_commands.OnBrowse();
    ASSERT_EQ(m_doc.GetEventCount(), 3);
    EXPECT_EQ(m_doc.GetEvent(0)->m_nMinute, 10);
    EXPECT_EQ(DueMoments(), before);
    EXPECT_FALSE(FileWritten());
}

TEST_F(EventCommands, DeletingEveryReminderClosesTheDialogAndYesEmptiesTheList) {
    AddThree();
    Step([](Ui& ui) {
        ui.Click(IDC_SR_DELETE);
        ui.Click(IDC_SR_DELETE);
        EXPECT_TRUE(ui.Dialog().isVisible());
        ui.Click(IDC_SR_DELETE);
        // Checked within the same step, right after the third click, so it is the deletion that
        // closes the dialog and no OK is needed. Unlike in a new schedule, the deletions are
        // changes to the document's list and the prompt follows.
        EXPECT_FALSE(ui.Dialog().isVisible()) << "the empty list ends the dialog";
    });
    Prompt([](Ui& ui) { ui.Click(IDOK); });
    m_commands.OnBrowse();
    EXPECT_EQ(m_doc.GetEventCount(), 0);
    CCmdUI browse;
    m_commands.OnUpdateBrowse(browse);
    EXPECT_FALSE(browse.IsEnabled());
    // An empty list is still written out; otherwise the deleted reminders would come back at the
    // next load.
    ASSERT_TRUE(FileWritten());
    EXPECT_TRUE(Saved().empty());
}

namespace {

// Browse while the view's timer keeps dispatching: a One Time reminder first in the list that
// comes due a minute after the dialog opens, a daily one that is not due, and a daily one that
// comes due at the same minute and is advanced.
// The reminders' readings are those of the fixture's clock in UTC.
class BrowseWhileDispatching : public EventCommands {
protected:
    // A member, so the zone is in force before SetUp() computes the due moments; expected readings
    // such as 12:01 hold only in UTC.
    testsupport::TzScope m_zone{"UTC"};

    // The clock stands at 12:00 on 10 March 2024. "once" and "noon" are therefore due at 12:01 the
    // same day, while 9:00 has passed and "morning" is due on 11 March. One test also calls this
    // again for each of its cases, after resetting the list and the clock.
    void SetUp() override {
        EventCommands::SetUp();
        Add("once", FREQ_ONETIME, 12, 1);
        Add("morning", FREQ_DAILY, 9, 0);
        Add("noon", FREQ_DAILY, 12, 1);
    }

    void Add(const char* line, Frequency frequency, std::int16_t hour, std::int16_t minute) {
        auto e = Reminder(frequency, 3, 10, hour, minute);
        e->m_bPopUp = true;
        e->m_astrMessage = {line};
        // Computes real due moments, unlike AddThree(): the dispatch compares them with the clock,
        // so stale ones would make "morning" fire too.
        e->ComputeNext();
        m_doc.AddEvent(std::move(e));
    }

    // What the view's timer does a minute later, from inside whichever dialog is open.
    // Both fire, in the list's reverse order: the pop-up shows "noon", "once" waits behind it.
    void TimerFiresOneMinuteLater() {
        // Takes the clock from 12:00 to 12:01. The dispatch then removes "once" from the document,
        // advances "noon" to 11 March 12:01 and writes the file, all while the dialog keeps the
        // copies it opened with.
        m_clock.AdvanceSeconds(60);
        Dispatcher d(m_doc);
        EXPECT_EQ(d.scheduler.Dispatch(), 2);
        EXPECT_EQ(d.scheduler.GetQueueSize(), 2);
        // Acknowledging "noon" brings up the waiting "once", so both appear in the record.
        d.scheduler.Acknowledge();
        EXPECT_EQ(d.recorder.Only("Show"), (std::vector<std::string>{"Show noon", "Show once"}));
    }

    // The view's reminder scheduler over the document, with recording sinks.
    struct Dispatcher {
        // Members are built in the order they are declared below: the recorder before the two
        // sinks that refer to it, and the scheduler last because it takes the store and both
        // sinks. Reordering them would hand over references to objects not yet built.
        explicit Dispatcher(CVarnoletDoc& doc) : store(doc), scheduler(doc, store, popup, actions) {}
        remsinks::Recorder recorder;
        ReminderFileStore store;
        remsinks::Popup popup{recorder};
        remsinks::Actions actions{recorder};
        ReminderScheduler scheduler;
    };

    // The first message line of each reminder, joined by commas, as a short picture of the list
    // and its order. The line is read with at(0), so a reminder without a message throws.
    std::string Lines() const {
        std::string out;
        for (const auto& e : m_doc.m_events) {
            out += (out.empty() ? "" : ",") + e->m_astrMessage.at(0);
        }
        return out;
    }

    // Identifies the reminder objects themselves; Lines() and DueMoments() could not tell an
    // original from an equal copy put in its place.
    std::vector<std::uint64_t> Serials() const {
        std::vector<std::uint64_t> serials;
        for (const auto& e : m_doc.m_events) {
            serials.push_back(e->Serial());
        }
        return serials;
    }

    std::string SavedLines() const {
        std::string out;
        for (const auto& e : Saved()) {
            out += (out.empty() ? "" : ",") + e->m_astrMessage.at(0);
        }
        return out;
    }
};

} // namespace

TEST_F(BrowseWhileDispatching, AFiredReminderStaysGoneWhenTheUserChangedNothing) {
    struct Case {
        const char* name;
        std::function<void(Ui&)> user;
    };
    // Three ways to finish with no change to what the document still holds. Deleting the copy of a
    // reminder that has already fired removes nothing more, and an edit that is undone leaves the
    // copy equal to what it was.
    const std::vector<Case> cases = {
        {"only moving",
         [](Ui& ui) {
             EXPECT_EQ(ui.Message()->toPlainText(), "once") << "the fired one's copy is still shown";
             ui.Click(IDC_SR_NEXT);
             ui.Click(IDC_SR_NEXT);
             ui.Click(IDC_SR_PREVIOUS);
         }},
        {"the fired one's copy deleted", [](Ui& ui) { ui.Click(IDC_SR_DELETE); }},
        {"the fired one's copy changed and changed back",
         [](Ui& ui) {
             ui.Arrow(IDC_SR_MINUTESPIN, true);
             ui.Arrow(IDC_SR_MINUTESPIN, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.m_events.clear();
        // The previous case left the clock at 12:01. It must go back before SetUp() runs, since
        // Add() computes the due moments from it.
        m_clock.SetSeconds(kNow);
        SetUp();
        std::vector<std::uint64_t> serials;
        std::vector<std::int64_t> dueAfterDispatch;
        // Capturing by reference is sound because the step runs inside OnBrowse() below, while
        // this iteration's locals still exist.
        Step([&](Ui& ui) {
            TimerFiresOneMinuteLater();
            // Taken after the dispatch, because its result is what must survive: comparing with
            // the state before the dialog would expect "once" to be there still.
            serials = Serials();
            dueAfterDispatch = DueMoments();
            c.user(ui);
            ui.Click(IDOK);
        });
        m_commands.OnBrowse();
        m_driver.Verify(); // no prompt came up

        EXPECT_EQ(Lines(), "morning,noon");
        EXPECT_EQ(Serials(), serials) << "the document's own reminders, not copies of them";
        EXPECT_EQ(DueMoments(), dueAfterDispatch);
        EXPECT_EQ(m_doc.GetEvent(1)->m_time, CTimeValue(2024, 3, 11, 12, 1, 0)) << "advanced by the dispatch";
        EXPECT_EQ(SavedLines(), "morning,noon") << "the file as the dispatch wrote it";
    }
}

TEST_F(BrowseWhileDispatching, AChangeToAnotherReminderIsSavedWithoutTheFiredOne) {
    Step([this](Ui& ui) {
        TimerFiresOneMinuteLater();
        // The dialog still starts on its copy of "once", so one step forward leads to "morning".
        ui.Click(IDC_SR_NEXT);
        EXPECT_EQ(ui.Message()->toPlainText(), "morning");
        ui.Arrow(IDC_SR_MINUTESPIN, true);
        ui.Click(IDOK);
    });
    Prompt([](Ui& ui) { ui.Click(IDOK); });
    m_commands.OnBrowse();

    EXPECT_EQ(Lines(), "morning,noon");
    EXPECT_EQ(m_doc.GetEvent(0)->m_nMinute, 1);
    // The edit gives 9:01, which has passed today, so the reminder is due tomorrow.
    EXPECT_EQ(m_doc.GetEvent(0)->m_time, CTimeValue(2024, 3, 11, 9, 1, 0));
    EXPECT_EQ(m_doc.GetEvent(1)->m_time, CTimeValue(2024, 3, 11, 12, 1, 0)) << "recomputed after firing";
    EXPECT_EQ(SavedLines(), "morning,noon");
}

TEST_F(BrowseWhileDispatching, TheFiredOneEditedIsKeptAsANewReminder) {
    Step([this](Ui& ui) {
        TimerFiresOneMinuteLater();
        QPlainTextEdit* message = ui.Message();
        ASSERT_TRUE(message->isEnabled());
        // The click puts the focus in the message box, and Ctrl+A selects the old text so that
        // typing replaces it.
        QTest::mouseClick(message->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(message, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(message, "once more");
        ui.Click(IDOK);
    });
    Prompt([](Ui& ui) { ui.Click(IDOK); });
    m_commands.OnBrowse();

    // The edited copy no longer matches the reminder that fired, so it counts as the user's own
    // and returns in first place.
    ASSERT_EQ(Lines(), "once more,morning,noon") << "in the dialog's order";
    const CEvent& kept = *m_doc.GetEvent(0);
    EXPECT_EQ(kept.m_nFrequency, FREQ_ONETIME);
    // 10 March 12:01 has just passed: next year's
    EXPECT_EQ(kept.m_time, CTimeValue(2025, 3, 10, 12, 1, 0));
    EXPECT_EQ(SavedLines(), "once more,morning,noon");
}

TEST_F(BrowseWhileDispatching, AReminderFiredWhileThePromptAsksStaysGoneToo) {
    Step([](Ui& ui) {
        ui.Click(IDC_SR_NEXT);
        ui.Arrow(IDC_SR_MINUTESPIN, true);
        ui.Click(IDOK);
    });
    // Here the reminder fires after the dialog has closed but before Yes. The changes must
    // therefore be merged with the document as it stands after the answer, not as it stood when
    // the prompt opened.
    Prompt([this](Ui& ui) {
        TimerFiresOneMinuteLater();
        ui.Click(IDOK);
    });
    m_commands.OnBrowse();

    EXPECT_EQ(Lines(), "morning,noon");
    EXPECT_EQ(m_doc.GetEvent(0)->m_nMinute, 1);
    EXPECT_EQ(SavedLines(), "morning,noon");
}

TEST_F(BrowseWhileDispatching, DeletingAReminderTheDispatchLeftDeletesIt) {
    Step([this](Ui& ui) {
        TimerFiresOneMinuteLater();
        ui.Click(IDC_SR_NEXT);
        ui.Click(IDC_SR_DELETE);
        // The copies were "once", "morning" and "noon"; with "morning" deleted, the dialog moves
        // on to the one after it.
        EXPECT_EQ(ui.Message()->toPlainText(), "noon");
        ui.Click(IDOK);
    });
    Prompt([](Ui& ui) { ui.Click(IDOK); });
    m_commands.OnBrowse();

    // "morning" is gone by the user's deletion and "once" because it fired, which leaves one of
    // the three.
    EXPECT_EQ(Lines(), "noon");
    EXPECT_EQ(SavedLines(), "noon");
}

// A pop-up snoozed from its notification while Browse is open: the copy it left in the list is
// kept when the user's changes are saved.
TEST_F(BrowseWhileDispatching, ACopySnoozedWhileBrowseIsOpenIsKept) {
    Step([this](Ui& ui) {
        // Does not use TimerFiresOneMinuteLater(), which acknowledges the first pop-up; here
        // "noon" must still be showing for Snooze() to act on it.
        m_clock.AdvanceSeconds(60);
        Dispatcher d(m_doc);
        ASSERT_EQ(d.scheduler.Dispatch(), 2);
        ASSERT_TRUE(d.scheduler.Snooze(10));
        // The snooze appends a One Time copy of "noon" to the document, which the dialog's own
        // copies know nothing about.
        EXPECT_EQ(Lines(), "morning,noon,noon");
        ui.Click(IDC_SR_NEXT);
        ui.Arrow(IDC_SR_MINUTESPIN, true);
        ui.Click(IDOK);
    });
    Prompt([](Ui& ui) { ui.Click(IDOK); });
    m_commands.OnBrowse();

    ASSERT_EQ(Lines(), "morning,noon,noon");
    EXPECT_EQ(m_doc.GetEvent(0)->m_nMinute, 1) << "the user's change";
    EXPECT_EQ(m_doc.GetEvent(2)->m_nFrequency, FREQ_ONETIME);
    // Fired at 12:01 and snoozed for 10 minutes gives 12:11. Dropping reminders merely because the
    // dialog does not hold them would lose this one.
    EXPECT_EQ(m_doc.GetEvent(2)->m_time, CTimeValue(2024, 3, 10, 12, 11, 0))
        << "the snoozed copy, due as it was";
    EXPECT_EQ(SavedLines(), "morning,noon,noon");
}
