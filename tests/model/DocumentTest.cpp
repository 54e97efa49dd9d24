/*
 * Checks the document and its reminders against the exact bytes of the saved file, and that
 * reading those bytes gives the same state back. Store and Load pass a document through an
 * in-memory CArchive; tests compare the result with hand-written hex, or patch bytes at a known
 * offset and load them into another document. The layout is version, caption, Big Event time, flag
 * words, three fonts, four colours, reminder count, reminders. Strings carry their length in
 * front, so fixed offsets past the caption hold only while it is the default one.
 */
#include "CArchive.h"
#include "CVarnoletDoc.h"
#include "TestSupport.h"

using testsupport::FirstDifference;
using testsupport::FixedNow;
using testsupport::Hex;
using testsupport::TzScope;
using testsupport::Utc;

namespace {

// Serialize works in both directions and so is not const; the cast lets a document that is only
// being written come in as const.
std::string Store(const CVarnoletDoc& doc) {
    auto ar = CArchive::ForStoring();
    const_cast<CVarnoletDoc&>(doc).Serialize(ar);
    return ar.Bytes();
}

void Load(CVarnoletDoc& doc, const std::string& bytes) {
    auto ar = CArchive::ForLoading(bytes);
    doc.Serialize(ar);
}

// Fixes the zone and the current time before a test body runs. A document takes its Big Event from
// the clock when constructed, so without the fixed moment the default bytes would differ between
// runs.
class Document : public ::testing::Test {
protected:
    TzScope tz{"UTC"};
    FixedNow now{1'700'000'000};
};

TEST_F(Document, DefaultsOfAFirstStart) {
    CVarnoletDoc doc;
    EXPECT_EQ(doc.m_strBigEventCaption, "Varnolet Startup");
    EXPECT_EQ(doc.m_timeBigEvent.GetTime(), 1'700'000'000);
    EXPECT_FALSE(doc.m_bShowWeeks);
    EXPECT_TRUE(doc.m_bIconBorder);
    EXPECT_FALSE(doc.m_bDeskTop);
    EXPECT_EQ(doc.m_nReserved, 2);
    EXPECT_TRUE(doc.m_bIconDate);
    for (int i : {FONT_ICON, FONT_BACKGROUND, FONT_TIME}) {
        const LOGFONT* lf = doc.GetLogFont(i);
        ASSERT_NE(lf, nullptr);
        EXPECT_EQ(lf->lfHeight, -13);
        EXPECT_EQ(lf->lfWidth, 0);
        EXPECT_EQ(lf->lfWeight, 400);
        EXPECT_EQ(lf->lfItalic + lf->lfUnderline + lf->lfStrikeOut + lf->lfCharSet, 0);
        EXPECT_EQ(lf->lfOutPrecision, 1);
        EXPECT_EQ(lf->lfClipPrecision, 2);
        EXPECT_EQ(lf->lfQuality, 1);
        EXPECT_EQ(lf->lfPitchAndFamily, 0x31);
        EXPECT_STREQ(lf->lfFaceName, "Courier");
    }
    EXPECT_EQ(doc.GetLogFont(3), nullptr);
    EXPECT_EQ(doc.GetLogFont(-1), nullptr);
    EXPECT_EQ(doc.GetIconBorderColor(), 0x000000u);
    EXPECT_EQ(doc.GetIconBackColor(), RGB(200, 200, 200));
    EXPECT_EQ(doc.GetIconTextColor(), 0x000000u);
    EXPECT_EQ(doc.GetDisplayTextColor(), 0x000000u);
    EXPECT_EQ(doc.GetEventCount(), 0);
    EXPECT_EQ(doc.m_strVersion, "1.01");
    EXPECT_EQ(doc.m_strFileVersion, "");
}

TEST_F(Document, SetDefaultsKeepsTheReminders) {
    CVarnoletDoc doc;
    doc.AddEvent(std::make_unique<CEvent>());
    doc.m_strBigEventCaption = "Wedding";
    doc.m_bDeskTop = true;
    doc.GetLogFont(FONT_TIME)->lfHeight = -40;
    // Moves the clock so that a fresh reading shows: SetDefaults must give 1'700'000'060, and the
    // time taken at construction would fail.
    now.Advance(60);
    doc.SetDefaults();
    EXPECT_EQ(doc.GetEventCount(), 1);
    EXPECT_EQ(doc.m_strBigEventCaption, "Varnolet Startup");
    EXPECT_FALSE(doc.m_bDeskTop);
    EXPECT_EQ(doc.GetLogFont(FONT_TIME)->lfHeight, -13);
    EXPECT_EQ(doc.m_timeBigEvent.GetTime(), 1'700'000'060);
}

TEST_F(Document, ColourSettersReturnWhatTheyStore) {
    CVarnoletDoc doc;
    // Red sits in the low byte: RGB(1, 2, 3) is 1 + 2 * 256 + 3 * 65536 = 0x030201. The literal
    // pins that order, which RGB on both sides would not.
    EXPECT_EQ(doc.SetIconBackColor(RGB(1, 2, 3)), 0x030201u);
    EXPECT_EQ(doc.GetIconBackColor(), 0x030201u);
    EXPECT_EQ(doc.SetIconBorderColor(RGB(4, 5, 6)), RGB(4, 5, 6));
    EXPECT_EQ(doc.SetIconTextColor(RGB(7, 8, 9)), RGB(7, 8, 9));
    EXPECT_EQ(doc.SetDisplayTextColor(RGB(10, 11, 12)), RGB(10, 11, 12));
    EXPECT_EQ(doc.GetIconBorderColor(), RGB(4, 5, 6));
    EXPECT_EQ(doc.GetIconTextColor(), RGB(7, 8, 9));
    EXPECT_EQ(doc.GetDisplayTextColor(), RGB(10, 11, 12));
}

std::string DefaultFontBytes() {
    // One font takes 50 bytes: five 16-bit words (height -13 is F3 FF, weight 400 is 90 01), eight
    // single bytes, then the face name padded with zeros to 32. The length 18 is given because the
    // literal contains zeros.
    return std::string("\xF3\xFF\x00\x00\x00\x00\x00\x00\x90\x01\x00\x00\x00\x00\x01\x02\x01\x31", 18) +
           "Courier" + std::string(25, '\0');
}

TEST_F(Document, DefaultFileIs204Bytes) {
    CVarnoletDoc doc;
    const std::string bytes = Store(doc);
    ASSERT_EQ(bytes.size(), 204u);
    // The parts add up to 5 + 17 + 4 + 10 + 3 * 50 + 16 + 2 = 204. The version literal is split
    // after its length byte because the digit 1 would otherwise be read as part of the hex escape.
    // The four time bytes are copied from the output, so this comparison says nothing about them.
    const std::string expected =
        std::string("\x04"
                    "1.01",
                    5) +
        "\x10"
        "Varnolet Startup" +
        bytes.substr(22, 4) + std::string("\x00\x00\x01\x00\x00\x00\x02\x00\x01\x00", 10) +
        DefaultFontBytes() + DefaultFontBytes() + DefaultFontBytes() +
        std::string("\x00\x00\x00\x00\xC8\xC8\xC8\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16) +
        std::string("\x00\x00", 2);
    EXPECT_EQ(bytes, expected) << FirstDifference(bytes, expected);
    // Covers the copied time bytes: 1700000000 is 0x6553F100, stored low byte first.
    EXPECT_EQ(Hex(bytes.substr(22, 4)), "00 F1 53 65") << "the moment 1700000000";
}

TEST_F(Document, DefaultReminderIs33Bytes) {
    CEvent e;
    e.m_time = CTimeValue(0x01020304);
    auto ar = CArchive::ForStoring();
    e.Serialize(ar);
    // Three empty strings take 3 bytes; month, day, hour, minute and frequency 10; five flags 10;
    // two reserved words 4; the time 4; the line count 2: 33 together. Month and day start at 1,
    // the other words at 0.
    EXPECT_EQ(Hex(ar.Bytes()),
              "00 00 00 01 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "04 03 02 01 00 00");

    CVarnoletDoc doc;
    const std::size_t before = Store(doc).size();
    doc.AddEvent(std::make_unique<CEvent>());
    doc.AddEvent(std::make_unique<CEvent>());
    EXPECT_EQ(Store(doc).size(), before + 66);
}

TEST_F(Document, ReminderFieldOrder) {
    // The numbers differ from field to field, so two words written in the wrong order change the
    // hex. Flags can only be 0 or 1, so a swap among them is left to EachFlagIsAWordOfItsOwn.
    CEvent e;
    e.m_strProgram = "p";
    e.m_strWorkDir = "w";
    e.m_strWavFile = "v";
    e.m_nMonth = 1;
    e.m_nDay = 2;
    e.m_nHour = 3;
    e.m_nMinute = 4;
    e.m_nFrequency = FrequencyOfWord(5);
    e.m_bEnabled = true;
    e.m_bPopUp = false;
    e.m_bBeep = true;
    e.m_bPlayWav = true;
    e.m_bLaunch = false;
    e.m_nReserved1 = 11;
    e.m_nReserved2 = -1;
    e.m_time = CTimeValue(-1);
    e.m_astrMessage = {"a", ""};
    auto ar = CArchive::ForStoring();
    e.Serialize(ar);
    EXPECT_EQ(Hex(ar.Bytes()),
              "01 70 01 77 01 76 01 00 02 00 03 00 04 00 05 00 01 00 00 00 01 00 01 00 00 00 0B "
              "00 FF FF FF FF FF FF 02 00 01 61 00");

    CEvent back;
    auto in = CArchive::ForLoading(ar.Bytes());
    back.Serialize(in);
    EXPECT_TRUE(back == e);
    // Checked on its own because == on reminders ignores the due moment; -1 also shows that the
    // four bytes are read as signed.
    EXPECT_EQ(back.m_time.GetTime(), -1);
    EXPECT_EQ(in.Position(), ar.Bytes().size());
}

// Each flag of a reminder and of the document is a word of its own, 1 when set, at its place in
// the layout (a byte offset from the start of the record or of the file).
TEST_F(Document, EachFlagIsAWordOfItsOwn) {
    struct EventFlag {
        const char* name;
        bool CEvent::*flag;
        std::size_t offset; // after three empty strings and five words
    };
    for (const EventFlag& f : {EventFlag{"enabled", &CEvent::m_bEnabled, 13},
                               {"pop-up", &CEvent::m_bPopUp, 15},
                               {"beep", &CEvent::m_bBeep, 17},
                               {"play wave", &CEvent::m_bPlayWav, 19},
                               {"launch", &CEvent::m_bLaunch, 21}}) {
        SCOPED_TRACE(f.name);
        CEvent e;
        e.*f.flag = true;
        auto ar = CArchive::ForStoring();
        e.Serialize(ar);
        std::string flags(10, '\0');
        // Offsets count from the start of the record and this window starts at 13: beep at 17 sets
        // index 4, the low byte of the third word.
        flags[f.offset - 13] = 1;
        const std::string bytes = ar.Bytes();
        EXPECT_EQ(Hex(bytes.substr(13, 10)), Hex(flags));
        CEvent back;
        auto in = CArchive::ForLoading(bytes);
        back.Serialize(in);
        EXPECT_TRUE(back.*f.flag);
        EXPECT_TRUE(back == e);
    }
    struct DocFlag {
        const char* name;
        bool CVarnoletDoc::*flag;
        std::size_t offset; // after the version, the default caption and the Big Event
    };
    // Offset 32 is not in the table because the word there is m_nReserved, a number and not a
    // flag.
    for (const DocFlag& f : {DocFlag{"show weeks", &CVarnoletDoc::m_bShowWeeks, 26},
                             {"icon border", &CVarnoletDoc::m_bIconBorder, 28},
                             {"desktop", &CVarnoletDoc::m_bDeskTop, 30},
                             {"icon date", &CVarnoletDoc::m_bIconDate, 34}}) {
        SCOPED_TRACE(f.name);
        CVarnoletDoc doc;
        doc.*f.flag = true;
        EXPECT_EQ(Hex(Store(doc).substr(f.offset, 2)), "01 00");
        doc.*f.flag = false;
        EXPECT_EQ(Hex(Store(doc).substr(f.offset, 2)), "00 00");
        CVarnoletDoc back;
        // Set before loading, so a false afterwards must have come from the file and not from a
        // default.
        back.*f.flag = true;
        Load(back, Store(doc));
        EXPECT_FALSE(back.*f.flag);
    }
}

TEST_F(Document, CaptionsOf254And255Bytes) {
    // A length below 255 takes one byte; from 255 on, FF announces a 16-bit length, low byte
    // first. So 254 is the longest short form, and 300, which is 0x012C, is written FF 2C 01.
    struct Case {
        std::size_t length;
        const char* prefix;
    } cases[] = {{254, "FE"}, {255, "FF FF 00"}, {300, "FF 2C 01"}, {0, "00"}};
    for (const auto& c : cases) {
        CVarnoletDoc doc;
        doc.m_strBigEventCaption = std::string(c.length, '\xE9');
        const std::string bytes = Store(doc);
        const std::size_t prefixLen = c.length < 255 ? 1 : 3;
        EXPECT_EQ(Hex(bytes.substr(5, prefixLen)), c.prefix) << c.length;
        // The default caption's 17 bytes give way to the new prefix and text: for 300 that is 204
        // - 17 + 3 + 300 = 490.
        EXPECT_EQ(bytes.size(), 204 - 17 + prefixLen + c.length) << c.length;
        CVarnoletDoc back;
        Load(back, bytes);
        EXPECT_EQ(back.m_strBigEventCaption, doc.m_strBigEventCaption) << c.length;
        EXPECT_EQ(Store(back), bytes) << c.length;
    }
}

TEST_F(Document, TwoLineMessageEndsTheFile) {
    CVarnoletDoc doc;
    auto e = std::make_unique<CEvent>();
    e->m_astrMessage = {"a", ""};
    doc.AddEvent(std::move(e));
    const std::string bytes = Store(doc);
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 5)), "02 00 01 61 00");
}

TEST_F(Document, WriteThenReadReproducesEveryField) {
    // The fields set here move off their defaults, so one that is not written or read cannot match
    // by luck.
    CVarnoletDoc doc;
    doc.m_strBigEventCaption = "Caf\xE9 opening";
    doc.m_timeBigEvent = CTimeValue(987654321);
    doc.m_bShowWeeks = true;
    doc.m_bIconBorder = false;
    doc.m_bDeskTop = true;
    doc.m_nReserved = -7;
    doc.m_bIconDate = false;
    doc.GetLogFont(FONT_TIME)->lfHeight = -40;
    std::strcpy(doc.GetLogFont(FONT_BACKGROUND)->lfFaceName, "Times New Roman");
    doc.GetLogFont(FONT_ICON)->lfWeight = 700;
    doc.SetIconBorderColor(RGB(255, 0, 0));
    doc.SetIconBackColor(RGB(0, 255, 0));
    doc.SetIconTextColor(RGB(0, 0, 255));
    doc.SetDisplayTextColor(RGB(1, 2, 3));
    for (int i = 0; i < 3; ++i) {
        auto e = std::make_unique<CEvent>();
        e->m_nFrequency = FrequencyOfWord(i + 1);
        e->m_nReserved1 = static_cast<std::int16_t>(100 + i);
        e->m_nReserved2 = static_cast<std::int16_t>(-100 - i);
        e->m_time = CTimeValue(1000 * i);
        e->m_strProgram = "prog" + std::to_string(i);
        e->m_astrMessage = {"first", "second " + std::to_string(i), "", "last"};
        doc.AddEvent(std::move(e));
    }
    const std::string bytes = Store(doc);

    CVarnoletDoc back;
    // This reminder must be gone after the load: 3 are expected, and appending would give 4.
    back.AddEvent(std::make_unique<CEvent>());
    Load(back, bytes);
    EXPECT_EQ(back.m_strFileVersion, "1.01");
    EXPECT_EQ(back.m_strBigEventCaption, doc.m_strBigEventCaption);
    EXPECT_EQ(back.m_timeBigEvent, doc.m_timeBigEvent);
    EXPECT_TRUE(back.m_bShowWeeks);
    EXPECT_FALSE(back.m_bIconBorder);
    EXPECT_TRUE(back.m_bDeskTop);
    EXPECT_EQ(back.m_nReserved, -7);
    EXPECT_FALSE(back.m_bIconDate);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(*back.GetLogFont(i) == *doc.GetLogFont(i)) << "font " << i;
    }
    EXPECT_EQ(back.GetIconBorderColor(), RGB(255, 0, 0));
    EXPECT_EQ(back.GetIconBackColor(), RGB(0, 255, 0));
    EXPECT_EQ(back.GetIconTextColor(), RGB(0, 0, 255));
    EXPECT_EQ(back.GetDisplayTextColor(), RGB(1, 2, 3));
    ASSERT_EQ(back.GetEventCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(*back.GetEvent(i) == *doc.GetEvent(i)) << i;
        EXPECT_EQ(back.GetEvent(i)->m_time, doc.GetEvent(i)->m_time) << i;
    }
    EXPECT_EQ(Store(back), bytes);
}

TEST_F(Document, FontEditedThroughItsPointerIsTheOneWritten) {
    CVarnoletDoc doc;
    LOGFONT* lf = doc.GetLogFont(FONT_TIME);
    lf->lfHeight = -24;
    lf->lfItalic = 1;
    const std::string bytes = Store(doc);
    // Start of the third font: version, caption, time and five words make 36, and the icon and
    // background fonts add 100, giving 136.
    const std::size_t timeFont = 5 + 17 + 4 + 10 + 2 * 50;
    EXPECT_EQ(Hex(bytes.substr(timeFont, 2)), "E8 FF");
    EXPECT_EQ(Hex(bytes.substr(timeFont + 10, 1)), "01");
    EXPECT_EQ(Hex(bytes.substr(timeFont - 50, 2)), "F3 FF") << "the background font is unchanged";
}

TEST_F(Document, OtherVersionChangesOnlyTheVersionRead) {
    CVarnoletDoc source;
    source.m_strBigEventCaption = "From the file";
    source.AddEvent(std::make_unique<CEvent>());
    const std::string good = Store(source);
    // Near misses of 1.01: the match is on the exact text, so a trailing space, a comma or a
    // leading zero is refused like another number.
    for (const char* version : {"1.00", "1.02", "1,01", "1.01 ", "", "01.01", "1.0", "I.01"}) {
        std::string bytes = good;
        const std::string v = version;
        // The first 5 bytes are the length and the text 1.01. Both are replaced together, so 1.0
        // becomes 03 and three characters, and what follows still lines up.
        bytes.replace(0, 5, std::string(1, static_cast<char>(v.size())) + v);
        CVarnoletDoc doc;
        doc.m_strBigEventCaption = "Mine";
        doc.AddEvent(std::make_unique<CEvent>());
        doc.AddEvent(std::make_unique<CEvent>());
        const std::string before = Store(doc);
        Load(doc, bytes);
        EXPECT_EQ(doc.m_strFileVersion, v);
        // The refused version stays in m_strFileVersion but is not written, so the bytes match
        // those from before, caption and both reminders included.
        EXPECT_EQ(Store(doc), before) << "version \"" << v << "\"";
    }
}

TEST_F(Document, CountOfZeroOrBelowEmptiesTheList) {
    // The count is a signed word, low byte first: FF FF is -1 and 00 80 is -32768. Read as
    // unsigned, they would ask for thousands of records.
    for (const char* count : {"\x00\x00", "\xFF\xFF", "\x00\x80"}) {
        CVarnoletDoc source;
        std::string bytes = Store(source);
        bytes.replace(bytes.size() - 2, 2, std::string(count, 2));
        bytes += std::string(33, '\0'); // ignored
        CVarnoletDoc doc;
        doc.AddEvent(std::make_unique<CEvent>());
        Load(doc, bytes);
        EXPECT_EQ(doc.GetEventCount(), 0) << Hex(std::string(count, 2));
    }
}

TEST_F(Document, ImpossibleValuesEnterAsStored) {
    CVarnoletDoc source;
    auto e = std::make_unique<CEvent>();
    // Loading is expected to do no range check: month 13, hour 99 and frequency word 9 must come
    // back unchanged.
    e->m_nMonth = 13;
    e->m_nFrequency = FrequencyOfWord(9);
    e->m_nHour = 99;
    source.AddEvent(std::move(e));
    std::string bytes = Store(source);
    // A flag word other than 0 or 1, which this program never writes: the enabled word of the
    // reminder (20 bytes before the end of a record with no text) and Show Weeks.
    const std::size_t enabledAt = bytes.size() - 20;
    // Stops the test before the patch if the offset lands on a word that is not clear. The flag
    // follows 13 bytes of strings and words, and 33 - 13 = 20.
    ASSERT_EQ(Hex(bytes.substr(enabledAt, 2)), "00 00");
    bytes[enabledAt] = 5;
    bytes[26] = 5;
    CVarnoletDoc doc;
    Load(doc, bytes);
    ASSERT_EQ(doc.GetEventCount(), 1);
    EXPECT_EQ(doc.GetEvent(0)->m_nMonth, 13);
    EXPECT_EQ(FrequencyWord(doc.GetEvent(0)->m_nFrequency), 9);
    EXPECT_EQ(doc.GetEvent(0)->m_nHour, 99);
    // Any word but 0 is a set flag; it is written back as the 1 this program writes.
    EXPECT_TRUE(doc.GetEvent(0)->m_bEnabled);
    EXPECT_TRUE(doc.m_bShowWeeks);
    const std::string again = Store(doc);
    EXPECT_EQ(Hex(again.substr(enabledAt, 2)), "01 00");
    EXPECT_EQ(Hex(again.substr(26, 2)), "01 00");
}

} // namespace
