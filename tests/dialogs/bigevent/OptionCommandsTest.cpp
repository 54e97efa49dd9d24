/*
 * Each test sends command ids straight to the option commands, with no menu or dialog of the
 * program in between, and then looks for the effect in up to four places: the document's field,
 * the lines the host recorded, the calls the services recorded, and the settings file loaded into
 * a second document. The colour and font tests run one body over a table of cases that gives the
 * id, the way to the field and the host calls expected after OK. A chooser's answer has to be
 * queued before the command is sent, because the command asks for it while it runs. The last font
 * test puts the real chooser in the recorder's place and works it from a timer.
 */
#include "BigEventTestSupport.h"

#include "CFontChooser.h"
#include "COptionCommands.h"
#include "FontConversion.h"
#include "RealServices.h"
#include "Resource.h"

#include <QApplication>
#include <QFontInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace bigeventtest;

namespace {

// The commands hold on to the document, the host and the owner widget. Members go in reverse order
// and before those of the base, so m_commands, declared last, is destroyed while all three still
// exist.
class OptionCommandsTest : public CommandTest {
protected:
    QWidget m_owner;
    std::unique_ptr<COptionCommands> m_commands;

    void SetUp() override {
        // The base makes the document that the next line dereferences, so it has to run first.
        CommandTest::SetUp();
        m_commands = std::make_unique<COptionCommands>(*m_doc, m_host, &m_owner);
    }

    // Each query starts from a new CCmdUI, so a check mark or enabled state seen by one query
    // cannot be left over from an earlier one.
    CCmdUI Update(int id) {
        CCmdUI ui;
        EXPECT_TRUE(m_commands->OnUpdateCommand(id, ui)) << "no update handler for " << id;
        return ui;
    }

    void Command(int id) { EXPECT_TRUE(m_commands->OnCommand(id)) << "command " << id << " not handled"; }

    // Spells a colour the way the recorder is expected to in its "ChooseColor" line: eight
    // upper-case digits after 0x, which with the terminator take 11 of the 16 bytes.
    static std::string Hex(COLORREF c) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(c));
        return text;
    }
};

TEST_F(OptionCommandsTest, IconSwitchesInvertTheirFlagWithTheirCheckMark) {
    struct Case {
        const char* name;
        int id;
        // A pointer to member lets the same loop read the flag both in the live document and in
        // the one loaded back from the file.
        bool CVarnoletDoc::*flag;
    };
    const std::vector<Case> cases = {
        {"DeskTop", ID_SETUP_ICON_DESKTOP, &CVarnoletDoc::m_bDeskTop},
        {"Border", ID_SETUP_ICON_BORDER, &CVarnoletDoc::m_bIconBorder},
        {"Date", ID_SETUP_ICON_DATE, &CVarnoletDoc::m_bIconDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool before = (*m_doc).*c.flag;
        EXPECT_EQ(Update(c.id).IsChecked(), before);
        // Two rounds take the flag both ways, whatever its default, and leave it as it was found.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            Command(c.id);
            // Odd rounds invert the starting value and even rounds restore it: with before true,
            // round 1 gives true != true, so false, and round 2 gives false != true, so true.
            const bool expected = (round % 2 == 1) != before;
            EXPECT_EQ((*m_doc).*c.flag, expected);
            const CCmdUI ui = Update(c.id);
            EXPECT_TRUE(ui.HasCheck());
            EXPECT_EQ(ui.IsChecked(), expected);
            EXPECT_TRUE(ui.IsEnabled());
            const auto written = ReadBack();
            ASSERT_NE(written, nullptr);
            EXPECT_EQ((*written).*c.flag, expected);
        }
    }
    // The message is evaluated only when the check fails, and then calls has an entry, so front()
    // is never taken of an empty vector.
    EXPECT_TRUE(m_host.calls.empty()) << "a switch repaints nothing: " << m_host.calls.front();
    EXPECT_TRUE(m_services.calls.empty());
}

TEST_F(OptionCommandsTest, UnitsAreWeeksOrMonthsWithOneCheckMark) {
    struct Step {
        int id;
        bool weeks; // m_bShowWeeks afterwards
        bool writes;
    };
    // Choosing the checked item again changes nothing and writes nothing.
    const std::vector<Step> steps = {
        {ID_SETUP_DISPLAY_SHOWMONTHS, false, false},
        {ID_SETUP_DISPLAY_SHOWWEEKS, true, true},
        {ID_SETUP_DISPLAY_SHOWWEEKS, true, false},
        {ID_SETUP_DISPLAY_SHOWMONTHS, false, true},
    };
    // The table assumes a start in months: its first step chooses the item that is already checked
    // and expects no write.
    ASSERT_FALSE(m_doc->m_bShowWeeks);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // With the file of the previous step gone, CfgWritten() tells whether this step wrote.
        // Removing a file that is not there, as in the first step, is no error.
        std::filesystem::remove(CfgPath());
        Command(steps[i].id);
        EXPECT_EQ(m_doc->m_bShowWeeks, steps[i].weeks);
        EXPECT_EQ(Update(ID_SETUP_DISPLAY_SHOWWEEKS).IsChecked(), steps[i].weeks);
        EXPECT_EQ(Update(ID_SETUP_DISPLAY_SHOWMONTHS).IsChecked(), !steps[i].weeks);
        EXPECT_EQ(CfgWritten(), steps[i].writes);
        if (steps[i].writes) {
            const auto written = ReadBack();
            ASSERT_NE(written, nullptr);
            EXPECT_EQ(written->m_bShowWeeks, steps[i].weeks);
        }
    }
    EXPECT_TRUE(m_host.calls.empty()) << m_host.calls.front();
}

TEST_F(OptionCommandsTest, BorderColourCanBeChosenOnlyWithTheBorderOn) {
    ASSERT_TRUE(m_doc->m_bIconBorder);
    EXPECT_TRUE(Update(ID_SETUP_ICON_COLORS_BORDER).IsEnabled());
    EXPECT_FALSE(Update(ID_SETUP_ICON_COLORS_BORDER).HasCheck());
    // Switching the border off and on again shows that the enabled state follows the flag at each
    // query, and is not settled once when the commands are made.
    Command(ID_SETUP_ICON_BORDER);
    EXPECT_FALSE(Update(ID_SETUP_ICON_COLORS_BORDER).IsEnabled());
    Command(ID_SETUP_ICON_BORDER);
    EXPECT_TRUE(Update(ID_SETUP_ICON_COLORS_BORDER).IsEnabled());
}

// The border colour is left out of this list because it does have an update handler, which greys
// it with the border. For these ids the handler must return false.
TEST_F(OptionCommandsTest, ChoosersHaveNoUpdateHandler) {
    for (int id : {ID_SETUP_DISPLAY_TEXTCOLOR, ID_SETUP_DISPLAY_FONTS_BACKGROUND, ID_SETUP_DISPLAY_FONTS_TIME,
                   ID_SETUP_ICON_FONT, ID_SETUP_ICON_COLORS_BACKGROUND, ID_SETUP_ICON_COLORS_TEXT}) {
        CCmdUI ui;
        EXPECT_FALSE(m_commands->OnUpdateCommand(id, ui)) << id;
    }
}

struct ColourCase {
    const char* name;
    int id;
    // A getter rather than a data member, called on the live document, the one read back and the
    // reference alike.
    COLORREF (CVarnoletDoc::*get)() const;
    std::vector<std::string> afterwards; // the host's calls after OK
};

const std::vector<ColourCase>& ColourCases() {
    static const std::vector<ColourCase> cases = {
        {"display text", ID_SETUP_DISPLAY_TEXTCOLOR, &CVarnoletDoc::GetDisplayTextColor, {"InvalidateView"}},
        {"icon background", ID_SETUP_ICON_COLORS_BACKGROUND, &CVarnoletDoc::GetIconBackColor, {}},
        {"icon text", ID_SETUP_ICON_COLORS_TEXT, &CVarnoletDoc::GetIconTextColor, {}},
        {"icon border", ID_SETUP_ICON_COLORS_BORDER, &CVarnoletDoc::GetIconBorderColor, {}},
    };
    return cases;
}

// Each colour distinct, so that a command reading or writing the wrong one shows.
void DistinctColours(CVarnoletDoc& doc) {
    doc.SetDisplayTextColor(RGB(0x11, 0x22, 0x33));
    doc.SetIconBackColor(RGB(0x44, 0x55, 0x66));
    doc.SetIconTextColor(RGB(0x77, 0x88, 0x99));
    doc.SetIconBorderColor(RGB(0xAA, 0xBB, 0xCC));
}

TEST_F(OptionCommandsTest, ColourChosenWithOkIsStoredAndWritten) {
    for (const ColourCase& c : ColourCases()) {
        SCOPED_TRACE(c.name);
        DistinctColours(*m_doc);
        // The recorders and the document last for the whole test, so each case clears what the one
        // before recorded and sets all four colours again; otherwise the exact comparisons below
        // would see the earlier case.
        m_services.calls.clear();
        m_services.owners.clear();
        m_host.calls.clear();
        const COLORREF before = ((*m_doc).*c.get)();
        // Three different channel values, none of them used by DistinctColours, so a swapped
        // channel or a colour left unstored shows.
        const COLORREF chosen = RGB(0x01, 0x80, 0xFE);
        m_services.colorAnswers.push_back(chosen);
        Command(c.id);
        EXPECT_EQ(m_services.calls, std::vector<std::string>{"ChooseColor " + Hex(before)});
        EXPECT_EQ(m_services.owners, std::vector<QWidget*>{&m_owner});
        EXPECT_EQ(((*m_doc).*c.get)(), chosen);
        EXPECT_EQ(m_host.calls, c.afterwards);
        const auto written = ReadBack();
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(((*written).*c.get)(), chosen);
        // the other three are as they were
        for (const ColourCase& other : ColourCases()) {
            if (other.id != c.id) {
                CVarnoletDoc reference;
                DistinctColours(reference);
                EXPECT_EQ(((*m_doc).*other.get)(), (reference.*other.get)()) << other.name;
            }
        }
    }
}

TEST_F(OptionCommandsTest, ColourCancelledChangesNothing) {
    DistinctColours(*m_doc);
    for (const ColourCase& c : ColourCases()) {
        SCOPED_TRACE(c.name);
        const COLORREF before = ((*m_doc).*c.get)();
        Command(c.id); // no answer queued: Cancel
        EXPECT_EQ(((*m_doc).*c.get)(), before);
    }
    // One chooser call for each case proves that the commands did open it, so the unchanged
    // colours come from the cancelling and not from commands that did nothing.
    EXPECT_EQ(m_services.calls.size(), ColourCases().size());
    EXPECT_TRUE(m_host.calls.empty()) << m_host.calls.front();
    EXPECT_FALSE(CfgWritten());
}

struct FontCase {
    const char* name;
    int id;
    // Which of the document's font records the command edits, as GetLogFont takes it.
    int index;
    std::vector<std::string> afterwards; // the host's calls after OK
};

const std::vector<FontCase>& FontCases() {
    // The face and height in these lines are those of ChosenFont() as RecordingHost::Describe
    // prints them, so a change there has to be made here too. The lists are compared whole, so the
    // order of the host's calls counts.
    static const std::vector<FontCase> cases = {
        {"icon", ID_SETUP_ICON_FONT, FONT_ICON, {"SetIconFont Helvetica|-20"}},
        {"display background",
         ID_SETUP_DISPLAY_FONTS_BACKGROUND,
         FONT_BACKGROUND,
         {"SetLabelFont Helvetica|-20", "InvalidateView"}},
        // the count line regrows to the new font at its next paint
        {"display time",
         ID_SETUP_DISPLAY_FONTS_TIME,
         FONT_TIME,
         {"SetCountLineFont Helvetica|-20", "ResetCountLine", "InvalidateView"}},
    };
    return cases;
}

LOGFONT ChosenFont() {
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(lf.lfFaceName, "Helvetica");
    return lf;
}

TEST_F(OptionCommandsTest, FontChosenWithOkReplacesTheRecordAndTheFont) {
    for (const FontCase& c : FontCases()) {
        SCOPED_TRACE(c.name);
        // Puts back the font the previous case replaced. The check at the end compares the two
        // other records with a fresh document's, which holds only from defaults.
        m_doc->SetDefaults();
        // a record of its own, so that the chooser is seen to open on it
        m_doc->GetLogFont(c.index)->lfHeight = -17;
        m_services.calls.clear();
        m_services.owners.clear();
        m_host.calls.clear();
        m_services.fontAnswers.push_back(ChosenFont());
        Command(c.id);
        // Courier is the default face, -17 the height set above, and 4..60 the range of point
        // sizes the command allows the chooser.
        EXPECT_EQ(m_services.calls, std::vector<std::string>{"ChooseFont Courier|-17|4..60"});
        EXPECT_EQ(m_services.owners, std::vector<QWidget*>{&m_owner});
        EXPECT_EQ(*m_doc->GetLogFont(c.index), ChosenFont());
        EXPECT_EQ(m_host.calls, c.afterwards);
        // the record as the document writes it, and the other two untouched
        const auto written = ReadBack();
        ASSERT_NE(written, nullptr);
        CVarnoletDoc defaults;
        for (int i : {FONT_ICON, FONT_BACKGROUND, FONT_TIME}) {
            SCOPED_TRACE(i);
            EXPECT_EQ(*written->GetLogFont(i), i == c.index ? ChosenFont() : *defaults.GetLogFont(i));
        }
    }
}

TEST_F(OptionCommandsTest, FontCancelledChangesNothing) {
    // A copy, not a reference, so that it keeps the records as they were before the commands.
    const std::array<LOGFONT, 3> before = m_doc->m_lf;
    for (const FontCase& c : FontCases()) {
        SCOPED_TRACE(c.name);
        Command(c.id); // no answer queued: Cancel
    }
    EXPECT_EQ(m_doc->m_lf[0], before[0]);
    EXPECT_EQ(m_doc->m_lf[1], before[1]);
    EXPECT_EQ(m_doc->m_lf[2], before[2]);
    EXPECT_EQ(m_services.calls.size(), FontCases().size());
    EXPECT_TRUE(m_host.calls.empty()) << m_host.calls.front();
    EXPECT_FALSE(CfgWritten());
}

// A file that cannot be opened gives an empty string, not an error, so the caller has to check
// that it read something.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "same" or where two files part: the offset and the bytes there.
std::string FirstDifference(const std::string& a, const std::string& b) {
    // With both ends given, the search stops at the end of the shorter string. Equal strings end
    // together; "ab" against "abc" stops at offset 2 with only the first at its end, and gives
    // "byte 2: 0x00 before, 0x63 after (sizes 2, 3)". The sizes tell a missing byte from a real
    // zero.
    const auto [pa, pb] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (pa == a.end() && pb == b.end())
        return "same";
    const auto offset = static_cast<std::size_t>(pa - a.begin());
    char text[96];
    std::snprintf(text, sizeof text, "byte %zu: 0x%02X before, 0x%02X after (sizes %zu, %zu)", offset,
                  pa != a.end() ? static_cast<unsigned char>(*pa) : 0u,
                  pb != b.end() ? static_cast<unsigned char>(*pb) : 0u, a.size(), b.size());
    return text;
}

// The real chooser, opened by each font command on its own record and closed with OK at once,
// gives the settings file back byte for byte.
TEST_F(OptionCommandsTest, FontOkWithNothingTouchedKeepsTheSettingsFileByteForByte) {
    RealServices real;
    // Takes the place of the fixture's recorder for this test. It is declared after the services
    // it refers to, so the scope ends before they are destroyed.
    ServicesScope realChooser(real);
    LOGFONT& background = *m_doc->GetLogFont(FONT_BACKGROUND);
    // A negative height measures the characters and a positive one the cell, as Windows has it.
    // This record and the time record below take one sign each, so both kinds go through the
    // chooser.
    background.lfHeight = -11;
    background.lfWeight = 700;
    background.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(background.lfFaceName, "MS Sans Serif");
    LOGFONT& time = *m_doc->GetLogFont(FONT_TIME);
    time.lfHeight = 24; // a cell height
    time.lfItalic = 1;
    time.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    std::strcpy(time.lfFaceName, "Times New Roman");
    // The file to compare with comes from the document's own writer, so a later difference means a
    // changed value and not another way of writing it.
    ASSERT_TRUE(m_doc->WriteSettingsFile());
    const std::string before = FileBytes(CfgPath());
    ASSERT_FALSE(before.empty());

    for (const FontCase& c : FontCases()) {
        SCOPED_TRACE(c.name);
        // Copied before the command, which may write to the record itself, so the expected font is
        // worked out from what the chooser was opened on.
        const LOGFONT record = *m_doc->GetLogFont(c.index);
        QString shownFamily;
        int shownPoints = 0;
        // Command() does not return while the chooser is open, so OK has to come from inside the
        // chooser's own event loop. The timer is started first and keeps firing until the active
        // modal widget is the chooser; should none appear, the family stays empty and the size 0,
        // and the checks below fail.
        auto* timer = new QTimer(&m_owner);
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
            if (auto* chooser = qobject_cast<CFontChooser*>(QApplication::activeModalWidget())) {
                timer->stop();
                // The font is read before accept(), while the dialog still shows what it was
                // opened with.
                shownFamily = chooser->currentFont().family();
                shownPoints = chooser->currentFont().pointSize();
                chooser->accept();
            }
        });
        timer->start(5);
        Command(c.id);
        // The slot refers to variables of this round, so the timer must not outlive it; left to
        // its parent, it would last until the fixture goes.
        delete timer;
        // The faces in the records need not be installed, so the chooser is compared with the font
        // Qt resolves them to. The size is rounded because pointSize() is whole: a resolved 8.25
        // points is expected as 8.
        const QFontInfo resolved(FontFromLogFont(record));
        EXPECT_EQ(shownFamily.toStdString(), resolved.family().toStdString());
        EXPECT_EQ(shownPoints, std::lround(resolved.pointSizeF()));
        EXPECT_EQ(FirstDifference(before, FileBytes(CfgPath())), "same");
    }
}

TEST_F(OptionCommandsTest, OtherCommandsPassOn) {
    // For an id that is not theirs both handlers must return false, and the command must leave no
    // trace: no service called and no settings file written.
    for (int id : {ID_EVENTS_TARGETDATE, ID_EVENTS_BROWSE, ID_APP_EXIT}) {
        EXPECT_FALSE(m_commands->OnCommand(id)) << id;
        CCmdUI ui;
        EXPECT_FALSE(m_commands->OnUpdateCommand(id, ui)) << id;
    }
    EXPECT_TRUE(m_services.calls.empty());
    EXPECT_FALSE(CfgWritten());
}

} // namespace
