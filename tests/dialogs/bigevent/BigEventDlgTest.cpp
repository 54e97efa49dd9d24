/*
 * Works the Big Event dialog through its controls and compares what it shows with what it hands
 * back. A test puts a moment and a caption into the dialog's members, RunModal opens it and runs a
 * step of clicks and typing, and after OK the members are read again. Message boxes are recorded
 * as text in m_services, and the current time comes from a clock set to a fixed moment. The checks
 * keep two things apart: the parts chosen in the controls, and the moment built from them, which
 * can roll over or fall out of range.
 */
#include "BigEventTestSupport.h"

#include "CBigEventDlg.h"
#include "Resource.h"

#include <QKeyEvent>

#include <string>
#include <vector>

using namespace bigeventtest;

namespace {

// GoogleTest builds a new fixture for each test, but the rows of a table share one. Recorded calls
// therefore pile up from row to row, and a loop that expects messages clears them first. Each
// scope object is declared after the object it is given, so it is destroyed before it.
class BigEventDlgTest : public testing::Test {
protected:
    // Sunday 10 March 2024, 12:00:00 UTC.
    ManualClock m_clock{1710072000};
    ClockScope m_clockScope{m_clock};
    RecordedServices m_services;
    ServicesScope m_servicesScope{m_services};

    // Opens the dialog on moment and caption and does step to it; the dialog's result.
    int Open(CBigEventDlg& dlg, std::int64_t moment, const std::function<void(Ui&)>& step,
             const std::string& caption = "Varnolet Startup") {
        dlg.m_timeTarget = CTimeValue(moment);
        dlg.m_strCaption = caption;
        // The steps passed in leave the dialog themselves, by OK, Cancel or closing the window,
        // and that decides the result.
        return RunModal(dlg, step);
    }

    // The dialog's changes checked through its controls, then OK; the moment it hands back.
    std::int64_t ChangeAndConfirm(std::int64_t moment, const std::function<void(Ui&)>& step) {
        CBigEventDlg dlg;
        const int result = Open(dlg, moment, [&](Ui& ui) {
            // The step runs while the dialog is open and must leave it open, since the click on OK
            // comes after it.
            step(ui);
            ui.Click(IDOK);
        });
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns one.
        EXPECT_EQ(result, IDOK);
        return dlg.m_timeTarget.GetTime();
    }
};

std::string Preview(const Ui& ui) {
    return ui.Text(IDC_BE_PREVIEW);
}

// A caption character the settings file cannot hold is refused as it is typed, with a message
// that names it; OK keeps the rest.
TEST_F(BigEventDlgTest, CaptionCharactersWindows1252CannotHoldAreRefused) {
    CBigEventDlg dlg;
    const int result = Open(dlg, 1710072000, [&](Ui& ui) {
        ui.TypeOver(IDC_BE_CAPTION, QStringLiteral("Na\u00EFve \u2713"));
        EXPECT_EQ(ui.Text(IDC_BE_CAPTION), "Na\u00EFve ");
        // The text is typed one character at a time, so the first six are taken silently and only
        // the check mark raises a message. The comparison with a list of one also proves that
        // there was no second message.
        EXPECT_EQ(m_services.calls, std::vector<std::string>{
                                        "MessageBox The Big Event|These characters cannot be kept: \u2713\n\n"
                                        "Varnolet keeps its texts in the Western European character set "
                                        "(Windows-1252).|Exclamation"});
        ui.Click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The document's side of the caption is Windows-1252, where the accented letter is the single
    // byte EF; the edit's text above is compared as Unicode.
    EXPECT_EQ(dlg.m_strCaption, "Na\xEFve ");
}

TEST_F(BigEventDlgTest, OpensOnTheMomentItIsGiven) {
    struct Case {
        const char* name;
        std::int64_t moment;
        int month, day, year; // list entries selected; -1 none
        bool pm;
        const char *hour, *minute, *second, *preview;
    };
    // List entries count from 0: 3 March 1995 is month 2, day 2, year 0, and 2038 is year 43. On
    // opening, the hour is padded with a blank and minutes and seconds with a zero, so 14:05:09
    // reads " 2", "05", "09" with P.M. checked. Midnight and noon both read 12.
    const std::vector<Case> cases = {
        {"afternoon", kFriday1405, 2, 2, 0, true, " 2", "05", "09", "14:05:09  Friday   March 03, 1995"},
        {"half past midnight", k0030, 2, 2, 0, false, "12", "30", "00", "00:30:00  Friday   March 03, 1995"},
        {"half past noon", k1230, 2, 2, 0, true, "12", "30", "00", "12:30:00  Friday   March 03, 1995"},
        {"year before the list", 645436800, 5, 14, -1, false, " 8", "00", "00",
         "08:00:00  Friday   June 15, 1990"},
        {"last whole day", 2147471999, 0, 17, 43, true, "11", "59", "59",
         "23:59:59  Monday   January 18, 2038"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBigEventDlg dlg;
        const int result = Open(
            dlg, c.moment,
            [&](Ui& ui) {
                EXPECT_EQ(ui.Dialog().windowTitle().toStdString(), "The Big Event");
                EXPECT_EQ(ui.Selected(IDC_BE_MONTH), c.month);
                EXPECT_EQ(ui.Selected(IDC_BE_DAY), c.day);
                // For 1990 no entry is selected, yet OK must still return a moment in 1990. An
                // empty selection therefore must not be taken for a year.
                EXPECT_EQ(ui.Selected(IDC_BE_YEAR), c.year);
                EXPECT_EQ(ui.Checked(IDC_BE_PM), c.pm);
                EXPECT_EQ(ui.Checked(IDC_BE_AM), !c.pm);
                EXPECT_EQ(ui.Text(IDC_BE_HOUR), c.hour);
                EXPECT_EQ(ui.Text(IDC_BE_MINUTE), c.minute);
                EXPECT_EQ(ui.Text(IDC_BE_SECOND), c.second);
                EXPECT_EQ(Preview(ui), c.preview);
                EXPECT_EQ(ui.Text(IDC_BE_CAPTION), "Birthday");
                for (int id : {IDC_BE_HOUR, IDC_BE_MINUTE, IDC_BE_SECOND}) {
                    EXPECT_EQ(ui.Line(id)->maxLength(), 2) << id;
                }
                EXPECT_EQ(QApplication::focusWidget(), ui.W(IDOK));
                ui.Click(IDOK);
            },
            "Birthday");
        EXPECT_EQ(result, IDOK);
        // The parts give back exactly the moment they came from.
        EXPECT_EQ(dlg.m_timeTarget.GetTime(), c.moment);
        EXPECT_EQ(dlg.m_strCaption, "Birthday");
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(m_services.calls.empty()) << m_services.calls.front();
    }
}

// A damaged settings file can hold a moment without a breakdown; the dialog starts from now.
TEST_F(BigEventDlgTest, AMomentThatCannotBeShownOpensOnNow) {
    CBigEventDlg dlg;
    const int result = Open(dlg, CTimeValue::kInvalid, [](Ui& ui) {
        EXPECT_EQ(Preview(ui), "12:00:00  Sunday   March 10, 2024");
        // The fixture's clock stands in 2024, which is entry 29 of a list that starts at 1995.
        EXPECT_EQ(ui.Selected(IDC_BE_YEAR), 2024 - 1995);
        ui.Click(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// A day past the month's end rolls over in the moment while the lists show what was chosen.
TEST_F(BigEventDlgTest, ListsBuildTheMomentWithCalendarRollOver) {
    struct Case {
        const char* name;
        int month, day, year; // entries chosen, in this order; -1 leaves a list alone
        const char* preview;
        std::int64_t stored;
    };
    // The surplus days run on into the next month. 31 February 1995 is three days past the 28th,
    // so it becomes 3 March, the very moment the dialog opened on. In 1996, a leap year, it is two
    // days past the 29th and becomes 2 March; 31 April becomes 1 May.
    const std::vector<Case> cases = {
        {"31 February 1995", 1, 30, -1, "14:05:09  Friday   March 03, 1995", kFriday1405},
        {"31 February 1996", 1, 30, 1, "14:05:09  Saturday   March 02, 1996", 825775509},
        {"31 April 1995", 3, 30, -1, "14:05:09  Monday   May 01, 1995", 799337109},
        {"31 March 1995", -1, 30, -1, "14:05:09  Friday   March 31, 1995", 796658709},
        {"3 March 2037", -1, -1, 42, "14:05:09  Tuesday   March 03, 2037", 2119701909},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t stored = ChangeAndConfirm(kFriday1405, [&](Ui& ui) {
            // the day first, so that 31 February is reached from 31 March
            if (c.day >= 0) {
                ui.Choose(IDC_BE_DAY, c.day);
            }
            if (c.month >= 0) {
                ui.Choose(IDC_BE_MONTH, c.month);
            }
            if (c.year >= 0) {
                ui.Choose(IDC_BE_YEAR, c.year);
            }
            EXPECT_EQ(Preview(ui), c.preview);
            // The lists must keep the entries as chosen, February and 31, even when the preview
            // already says March. Written back from the moment, they would change under the user
            // halfway through a choice.
            EXPECT_EQ(ui.Selected(IDC_BE_MONTH), c.month >= 0 ? c.month : 2);
            EXPECT_EQ(ui.Selected(IDC_BE_DAY), c.day >= 0 ? c.day : 2);
        });
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(BigEventDlgTest, AmAndPmMoveTheHourAcrossNoon) {
    struct Case {
        const char* name;
        std::int64_t moment;
        int click;
        const char* preview;
        std::int64_t stored;
    };
    // On the 12-hour clock 12 counts as 0, so 12:30 P.M. turned to A.M. is 00:30 and not 12:30.
    // Each real change moves the moment by exactly 12 hours, or 43200 seconds, on the same date.
    const std::vector<Case> cases = {
        {"12 P.M. to A.M. is midnight", k1230, IDC_BE_AM, "00:30:00  Friday   March 03, 1995", k0030},
        {"12 A.M. to P.M. is noon", k0030, IDC_BE_PM, "12:30:00  Friday   March 03, 1995", k1230},
        {"2 P.M. to A.M.", kFriday1405, IDC_BE_AM, "02:05:09  Friday   March 03, 1995",
         kFriday1405 - 12 * 3600},
        {"P.M. again changes nothing", kFriday1405, IDC_BE_PM, "14:05:09  Friday   March 03, 1995",
         kFriday1405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t stored = ChangeAndConfirm(c.moment, [&](Ui& ui) {
            // Taken before the click, because the hour's text, with its padding, must come out of
            // the change untouched.
            const std::string hour = ui.Text(IDC_BE_HOUR);
            ui.Click(c.click);
            EXPECT_EQ(Preview(ui), c.preview);
            EXPECT_EQ(ui.Text(IDC_BE_HOUR), hour);
            EXPECT_TRUE(ui.Checked(c.click));
        });
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(BigEventDlgTest, SpinArrowsStepThePartsAndStopAtTheirEnds) {
    constexpr std::int64_t k235959 = 794275199; // 23:59:59 3 March 1995
    struct Case {
        const char* name;
        std::int64_t moment;
        int spin;
        bool up;
        int clicks;
        int edit;
        const char* text;
        const char* time; // the preview's clock reading
        bool pm;
    };
    // The hour steps through 1 to 12 and stops at both ends, and no step changes A.M. or P.M. So
    // 11 P.M. goes up to 12 P.M., and 23:59:59 becomes 12:59:59, eleven hours earlier. Three
    // clicks down from 2 stop at 1. The arrows write the hour without padding, but minutes and
    // seconds with two digits.
    const std::vector<Case> cases = {
        {"hour up at 12 P.M. stays", k1230, IDC_BE_HOURSPIN, true, 1, IDC_BE_HOUR, "12", "12:30:00", true},
        {"hour up at 12 A.M. stays", k0030, IDC_BE_HOURSPIN, true, 1, IDC_BE_HOUR, "12", "00:30:00", false},
        {"hour down to 1, not below", kFriday1405, IDC_BE_HOURSPIN, false, 3, IDC_BE_HOUR, "1", "13:05:09",
         true},
        {"hour up from 11 P.M. is noon", k235959, IDC_BE_HOURSPIN, true, 1, IDC_BE_HOUR, "12", "12:59:59",
         true},
        {"hour down from 12 A.M.", k0030, IDC_BE_HOURSPIN, false, 1, IDC_BE_HOUR, "11", "11:30:00", false},
        {"minute up at 59 stays", k235959, IDC_BE_MINUTESPIN, true, 1, IDC_BE_MINUTE, "59", "23:59:59", true},
        {"minute up", kFriday1405, IDC_BE_MINUTESPIN, true, 2, IDC_BE_MINUTE, "07", "14:07:09", true},
        {"minute down at 00 stays", k1230 - 30 * 60, IDC_BE_MINUTESPIN, false, 1, IDC_BE_MINUTE, "00",
         "12:00:00", true},
        {"second down at 00 stays", k1230, IDC_BE_SECONDSPIN, false, 1, IDC_BE_SECOND, "00", "12:30:00",
         true},
        {"second down", kFriday1405, IDC_BE_SECONDSPIN, false, 1, IDC_BE_SECOND, "08", "14:05:08", true},
        {"second up at 59 stays", k235959, IDC_BE_SECONDSPIN, true, 1, IDC_BE_SECOND, "59", "23:59:59", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBigEventDlg dlg;
        Open(dlg, c.moment, [&](Ui& ui) {
            for (int i = 0; i < c.clicks; ++i) {
                ui.Arrow(c.spin, c.up);
            }
            EXPECT_EQ(ui.Text(c.edit), c.text);
            // The first eight characters of the preview are the clock reading, HH:MM:SS on 24
            // hours.
            EXPECT_EQ(Preview(ui).substr(0, 8), c.time);
            EXPECT_EQ(ui.Checked(IDC_BE_PM), c.pm);
            EXPECT_EQ(ui.Checked(IDC_BE_AM), !c.pm);
            ui.Click(IDOK);
        });
        // The moment handed back must agree with the preview, not just with the edit's text.
        EXPECT_EQ(dlg.m_timeTarget.Format("%H:%M:%S"), c.time);
        EXPECT_TRUE(m_services.calls.empty()) << m_services.calls.front();
    }
}

// Opening on 14:05:09: the edits read " 2", "05" and "09".
TEST_F(BigEventDlgTest, EntryRulesAcceptRefuseOrIgnoreTheText) {
    struct Case {
        const char* name;
        int edit;
        bool paste; // one change for the whole text; otherwise typed key by key
        const char* text;
        std::string message; // empty: none
        const char* shown;   // the edit's text afterwards
        std::int64_t moved;  // seconds the stored moment moves by
    };
    // Each key is judged as it arrives. Typing 75 as minutes first takes 7, two minutes more than
    // 05, then refuses 75 and puts back "07"; the same text pasted is one change, so it falls back
    // to "05". A typed 13 as the hour leaves 1, which is 13:05:09 with P.M. still checked, hence
    // -3600. Text without a leading number stays in the edit, raises no message and leaves the
    // moment alone.
    const std::vector<Case> cases = {
        {"hour 0 refused", IDC_BE_HOUR, false, "0", kHourMessage, "2", 0},
        {"hour 13: 1 accepted, 13 refused", IDC_BE_HOUR, false, "13", kHourMessage, "1", -3600},
        {"hour 9 accepted", IDC_BE_HOUR, false, "9", "", "9", 7 * 3600},
        {"hour 12 accepted", IDC_BE_HOUR, true, "12", "", "12", -2 * 3600},
        {"minute 75: 7 accepted, 75 refused", IDC_BE_MINUTE, false, "75", kMinuteMessage, "07", 2 * 60},
        {"minute 75 pasted refused", IDC_BE_MINUTE, true, "75", kMinuteMessage, "05", 0},
        {"minute 0 accepted", IDC_BE_MINUTE, false, "0", "", "0", -5 * 60},
        {"minute of three digits keeps two", IDC_BE_MINUTE, false, "123", "", "12", 7 * 60},
        {"second 60 pasted refused", IDC_BE_SECOND, true, "60", kSecondMessage, "09", 0},
        {"second 42 accepted", IDC_BE_SECOND, false, "42", "", "42", 33},
        {"hour emptied is ignored", IDC_BE_HOUR, false, "", "", "", 0},
        {"hour letter is ignored", IDC_BE_HOUR, false, "x", "", "x", 0},
        {"minute with a trailing letter reads its number", IDC_BE_MINUTE, true, "7x", "", "7x", 2 * 60},
        {"second blank is ignored", IDC_BE_SECOND, true, " ", "", " ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder outlives the row, while the dialog is new for each one; without this an
        // earlier row's message would count again.
        m_services.calls.clear();
        m_services.owners.clear();
        CBigEventDlg dlg;
        const int result = Open(dlg, kFriday1405, [&](Ui& ui) {
            if (c.paste) {
                ui.PasteOver(c.edit, QString::fromUtf8(c.text));
            } else {
                ui.TypeOver(c.edit, QString::fromUtf8(c.text));
            }
            EXPECT_EQ(ui.Text(c.edit), c.shown);
            if (c.message.empty()) {
                EXPECT_TRUE(m_services.calls.empty()) << m_services.calls.front();
            } else {
                EXPECT_EQ(m_services.calls, std::vector<std::string>{c.message});
                // Checked with ASSERT, because front() on an empty list would be undefined.
                ASSERT_EQ(m_services.owners.size(), 1u);
                EXPECT_EQ(m_services.owners.front(), &ui.Dialog());
            }
            // the preview shows what OK hands back
            EXPECT_EQ(Preview(ui), CTimeValue(kFriday1405 + c.moved).Format(CBigEventDlg::kPreviewPattern));
            ui.Click(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_timeTarget.GetTime() - kFriday1405, c.moved);
    }
}

TEST_F(BigEventDlgTest, AnIgnoredTextCountsAgainOnceANumberIsTyped) {
    const std::int64_t stored = ChangeAndConfirm(kFriday1405, [](Ui& ui) {
        ui.TypeOver(IDC_BE_HOUR, "");
        ui.TypeOver(IDC_BE_MINUTE, "");
        // With both edits empty, the hour and minute last accepted, 14 and 05, still make up the
        // moment.
        EXPECT_EQ(Preview(ui), "14:05:09  Friday   March 03, 1995");
        // Sent straight to the edit, which is already empty, so there is nothing to select and
        // type over.
        Ui::Type(ui.W(IDC_BE_MINUTE), "3");
        ui.TypeOver(IDC_BE_HOUR, "4");
        EXPECT_EQ(Preview(ui), "16:03:09  Friday   March 03, 1995");
    });
    // P.M. is still checked, so 4 means 16: two hours later than 14, and minute 3 is two minutes
    // before 5.
    EXPECT_EQ(stored, kFriday1405 + 2 * 3600 - 2 * 60);
}

TEST_F(BigEventDlgTest, CaptionOfMoreThanEightyCharactersIsRefused) {
    struct Case {
        const char* name;
        QString text;
        std::string stored; // Windows-1252, as the document keeps it
    };
    const std::vector<Case> cases = {
        {"plain letters", QString(81, u'a'), std::string(80, 'a')},
        // 80 characters, though 160 bytes of UTF-8
        {"accented letters", QString(81, QChar(0x00E9)), std::string(80, '\xE9')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_services.calls.clear();
        CBigEventDlg dlg;
        const int result = Open(dlg, kFriday1405, [&](Ui& ui) {
            ui.TypeOver(IDC_BE_CAPTION, c.text);
            // All 81 characters must be in the edit, since the limit of 80 is applied only at OK.
            ASSERT_EQ(ui.Line(IDC_BE_CAPTION)->text(), c.text) << "nothing limits the caption while typing";
            ui.Click(IDOK);
            EXPECT_EQ(m_services.calls, std::vector<std::string>{kCaptionMessage});
            EXPECT_TRUE(ui.Dialog().isVisible());
            EXPECT_EQ(QApplication::focusWidget(), ui.W(IDC_BE_CAPTION));
            // The refused caption is left fully selected, so that new typing would replace it.
            EXPECT_EQ(ui.Line(IDC_BE_CAPTION)->selectedText(), c.text);
            // one character fewer fits
            QTest::keyClick(ui.W(IDC_BE_CAPTION), Qt::Key_End);
            // End has dropped the selection, so Backspace takes only the last character and 80
            // remain. On the selected text it would delete the whole caption.
            QTest::keyClick(ui.W(IDC_BE_CAPTION), Qt::Key_Backspace);
            ui.Click(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.m_strCaption, c.stored);
        // Still the one message from the first OK; the second went through silently.
        EXPECT_EQ(m_services.calls.size(), 1u);
    }
}

TEST_F(BigEventDlgTest, CaptionCrossesToWindows1252) {
    CBigEventDlg dlg;
    const int result = Open(
        dlg, kFriday1405,
        [](Ui& ui) {
            // The bytes E9 and 80 of the document, an accented e and the euro sign, appear here as
            // their UTF-8 sequences.
            EXPECT_EQ(ui.Text(IDC_BE_CAPTION), "Caf\xC3\xA9 \xE2\x82\xAC");
            // The literal is split because a hex escape takes in every hex digit that follows:
            // written together, the e would become part of \x9F. The expected text below is split
            // after \xDF for the same reason.
            ui.TypeOver(IDC_BE_CAPTION, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                          "e \xE2\x86\x92"));
            ui.Click(IDOK);
        },
        "Caf\xE9 \x80");
    EXPECT_EQ(result, IDOK);
    // a character Windows-1252 lacks is not taken (the message is checked on its own below)
    EXPECT_EQ(dlg.m_strCaption, "Gr\xFC\xDF"
                                "e ");
}

// Every year of the list gives a moment the clock can hold, 2038 to 2050 included.
TEST_F(BigEventDlgTest, EveryYearOfTheListIsTaken) {
    for (int year = 1995; year <= 2050; ++year) {
        CBigEventDlg dlg;
        const int result = Open(dlg, kFriday1405, [&](Ui& ui) {
            // The entry is the distance from 1995, so the loop covers entries 0 to 55.
            ui.Choose(IDC_BE_YEAR, year - 1995);
            const std::string preview = Preview(ui);
            EXPECT_EQ(preview.substr(0, 10), "14:05:09  ") << year;
            // The last 14 characters are the month, day and year, as in "March 03, 1995". The
            // weekday between the two compared pieces changes with the year and is left out.
            EXPECT_EQ(preview.substr(preview.size() - 14), "March 03, " + std::to_string(year)) << year;
            ui.Click(IDOK);
        });
        EXPECT_EQ(result, IDOK) << year;
        EXPECT_EQ(dlg.m_timeTarget.GetTime(), CTimeValue(year, 3, 3, 14, 5, 9).GetTime()) << year;
        EXPECT_TRUE(m_services.calls.empty()) << year << ": " << m_services.calls.front();
    }
}

TEST_F(BigEventDlgTest, DatesAfter2038AreShownAndStored) {
    struct Case {
        const char* name;
        std::function<void(Ui&)> step;
        const char* preview;
        std::int64_t stored;
    };
    const std::vector<Case> cases = {
        {"the second after the end of a signed 32-bit count",
         [](Ui& ui) {
             // The dialog opens on 2:05:09 P.M. on 3 March 1995, so every part has to be set.
             // Entry 18 is the 19th, and 03:14:08 on that day is 2147483648, one more than a
             // signed 32-bit count can hold.
             ui.Choose(IDC_BE_YEAR, 2038 - 1995);
             ui.Choose(IDC_BE_MONTH, 0);
             ui.Choose(IDC_BE_DAY, 18);
             ui.Click(IDC_BE_AM);
             ui.TypeOver(IDC_BE_HOUR, "3");
             ui.TypeOver(IDC_BE_MINUTE, "14");
             ui.TypeOver(IDC_BE_SECOND, "08");
         },
         "03:14:08  Tuesday   January 19, 2038", 2147483648},
        {"2040", [](Ui& ui) { ui.Choose(IDC_BE_YEAR, 2040 - 1995); }, "14:05:09  Saturday   March 03, 2040",
         2214396309},
        {"the last second of the list",
         [](Ui& ui) {
             ui.Choose(IDC_BE_YEAR, 2050 - 1995);
             ui.Choose(IDC_BE_MONTH, 11);
             ui.Choose(IDC_BE_DAY, 30);
             // P.M. is still checked from the opening moment, so 11 gives 23 hours.
             ui.TypeOver(IDC_BE_HOUR, "11");
             ui.TypeOver(IDC_BE_MINUTE, "59");
             ui.TypeOver(IDC_BE_SECOND, "59");
         },
         "23:59:59  Saturday   December 31, 2050", 2556143999},
        {"31 February 2048 rolls into March",
         [](Ui& ui) {
             ui.Choose(IDC_BE_YEAR, 2048 - 1995);
             ui.Choose(IDC_BE_MONTH, 1);
             // 2048 is a leap year with 29 days in February, so entry 30, the 31st, lands two days
             // later on 2 March.
             ui.Choose(IDC_BE_DAY, 30);
         },
         "14:05:09  Monday   March 02, 2048", 2466770709},
    };
    for (const Case& c : cases) {
        CBigEventDlg dlg;
        const int result = Open(dlg, kFriday1405, [&](Ui& ui) {
            // The step only sets the parts; the preview is compared while the dialog is still
            // open, and OK comes last.
            c.step(ui);
            EXPECT_EQ(Preview(ui), c.preview) << c.name;
            ui.Click(IDOK);
        });
        EXPECT_EQ(result, IDOK) << c.name;
        EXPECT_EQ(dlg.m_timeTarget.GetTime(), c.stored) << c.name;
        EXPECT_TRUE(m_services.calls.empty()) << c.name << ": " << m_services.calls.front();
    }
}

// 7 February 2106 06:28:14 UTC is the last moment there is. The Year list does not reach 2106, but
// a Big Event there (from a settings file) opens with no year chosen, and a second later is out of
// range: shown so and refused.
TEST_F(BigEventDlgTest, TheLastMomentIsTheLimitToTheSecond) {
    const std::string outOfRange = CBigEventDlg::OutOfRangeText().toStdString();
    CBigEventDlg dlg;
    const int result = Open(dlg, CTimeValue::kLast, [&](Ui& ui) {
        EXPECT_EQ(ui.Combo(IDC_BE_YEAR)->currentIndex(), -1);
        EXPECT_EQ(Preview(ui), "06:28:14  Sunday   February 07, 2106");
        // Moves the seconds from 14 to 15, one past the last moment.
        ui.Arrow(IDC_BE_SECONDSPIN, true);
        EXPECT_EQ(Preview(ui), outOfRange);
        // the other controls keep working on the parts
        ui.Arrow(IDC_BE_MINUTESPIN, false);
        // The minute steps from 28 to 27 although no valid moment was on show, so the parts must
        // be kept apart from the moment. Seconds stay at 15, and 06:27:15 is back in range, 59
        // seconds before the limit.
        EXPECT_EQ(ui.Text(IDC_BE_MINUTE), "27");
        EXPECT_EQ(Preview(ui), "06:27:15  Sunday   February 07, 2106");
        ui.Arrow(IDC_BE_MINUTESPIN, true);
        EXPECT_EQ(Preview(ui), outOfRange);

        // With 06:28:15 set, OK must give the message and keep the dialog open, so the user can
        // still correct the time.
        ui.Click(IDOK);
        const std::string refusal =
            "MessageBox INVALID TIME|" + CBigEventDlg::OutOfRangeMessage().toStdString() + "|None";
        EXPECT_EQ(m_services.calls, std::vector<std::string>{refusal});
        EXPECT_TRUE(ui.Dialog().isVisible());

        ui.Arrow(IDC_BE_SECONDSPIN, false);
        EXPECT_EQ(Preview(ui), "06:28:14  Sunday   February 07, 2106");
        ui.Click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_timeTarget.GetTime(), CTimeValue::kLast);
    // The second OK added no message: the limit itself is accepted.
    EXPECT_EQ(m_services.calls.size(), 1u);
}

TEST_F(BigEventDlgTest, OutOfRangeTextFitsThePreviewLine) {
    CBigEventDlg dlg;
    Open(dlg, CTimeValue::kLast, [](Ui& ui) {
        ui.Arrow(IDC_BE_SECONDSPIN, true);
        auto* label = ui.Dialog().Item<QLabel>(IDC_BE_PREVIEW);
        EXPECT_EQ(label->text(), CBigEventDlg::OutOfRangeText());
        // Measured in the label's own font, in pixels, since a character count says nothing about
        // the width.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
        ui.Click(IDCANCEL);
    });
}

TEST_F(BigEventDlgTest, TheLongestDateFitsThePreviewLineCentred) {
    CBigEventDlg dlg;
    // the widest weekday and month: Wednesday 30 September 2037, 23:59:59
    Open(dlg, CTimeValue(2037, 9, 30, 23, 59, 59).GetTime(), [](Ui& ui) {
        auto* label = ui.Dialog().Item<QLabel>(IDC_BE_PREVIEW);
        EXPECT_EQ(Preview(ui), "23:59:59  Wednesday   September 30, 2037");
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
        // The preview line's place in dialog units, turned into pixels. Only the horizontal
        // centres are compared, so the label may be wider than this rectangle; one pixel is
        // allowed for rounding.
        const QRect line = ui.Dialog().MapDialogRect(55, 111, 135, 9);
        EXPECT_LE(std::abs(label->geometry().center().x() - line.center().x()), 1) << "still centred";
        ui.Click(IDCANCEL);
    });
}

TEST_F(BigEventDlgTest, EveryWayOutButOkIsCancel) {
    struct Case {
        const char* name;
        std::function<void(Ui&)> leave;
    };
    const std::vector<Case> cases = {
        {"Cancel button", [](Ui& ui) { ui.Click(IDCANCEL); }},
        {"Escape", [](Ui& ui) { QTest::keyClick(ui.W(IDC_BE_CAPTION), Qt::Key_Escape); }},
        {"window closed", [](Ui& ui) { ui.Dialog().close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBigEventDlg dlg;
        const int result = Open(dlg, kFriday1405, [&](Ui& ui) {
            // Caption and hour are changed first, so that leaving is tried on a dialog with
            // something to lose.
            ui.TypeOver(IDC_BE_CAPTION, "Changed");
            ui.Arrow(IDC_BE_HOURSPIN, true);
            c.leave(ui);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

} // namespace
