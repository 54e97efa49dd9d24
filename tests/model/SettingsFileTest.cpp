/*
 * Drives a settings document through real files in temporary folders and checks the bytes on disk,
 * the values read back and what is reported. The shared path is: bytes are put at cfg, Start()
 * reads them into a fresh document with the clock fixed and stderr captured, then the document is
 * written again and compared byte for byte. Many expectations rest on fixed offsets in the file,
 * so a change of layout breaks them together. Other tests make a read or write fail (links, FIFOs,
 * folders, modes, owners, size limits) and check that what was there survives. The last two test
 * the file helpers without a document.
 */
#include "CArchive.h"
#include "CVarnoletDoc.h"
#include "SettingsFileIo.h"
#include "TestSupport.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::FirstDifference;
using testsupport::FixedNow;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::TzScope;
using testsupport::WriteFile;

namespace {

// Counts newline characters, so a message that lacks its final newline counts as 0 lines. The
// tests use it to hold a report to exactly one complete line, even where the text quotes bytes
// from a file.
int CountLines(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// A document unlike the defaults in every field, with reminders of different sizes.
void FillDocument(CVarnoletDoc& doc) {
    // These 15 characters set the offsets the truncation test works with: 5 bytes of version, 1 of
    // length and 15 of text put the end of the caption at byte 21.
    doc.m_strBigEventCaption = "Our anniversary";
    doc.m_timeBigEvent = CTimeValue(1'600'000'000);
    doc.m_bShowWeeks = true;
    doc.m_bIconBorder = false;
    doc.m_bDeskTop = true;
    doc.m_nReserved = 9;
    doc.m_bIconDate = false;
    // Each font gets the same height and face, both unlike the defaults, so a font that was not
    // read shows up in a comparison.
    for (LOGFONT& lf : doc.m_lf) {
        lf.lfHeight = -20;
        std::strcpy(lf.lfFaceName, "Helvetica");
    }
    doc.SetIconBorderColor(RGB(10, 20, 30));
    doc.SetIconBackColor(RGB(40, 50, 60));
    doc.SetIconTextColor(RGB(70, 80, 90));
    doc.SetDisplayTextColor(RGB(100, 110, 120));
    for (int i = 0; i < 3; ++i) {
        auto e = std::make_unique<CEvent>();
        e->m_strProgram = "run" + std::to_string(i);
        // Each reminder gets its own frequency, hour and moment, so records read in the wrong
        // order or mixed up do not compare equal.
        e->m_nFrequency = FrequencyOfWord(i + 1);
        e->m_nHour = static_cast<std::int16_t>(7 + i);
        e->m_bEnabled = true;
        e->m_time = CTimeValue(1'700'000'000 + i);
        // Reminder i gets i + 1 lines: one, two, then three. The records therefore differ in
        // length, and a reader that assumed a fixed record size would lose its place at the second
        // one.
        for (int k = 0; k <= i; ++k) {
            e->m_astrMessage.push_back("line " + std::to_string(k));
        }
        doc.AddEvent(std::move(e));
    }
}

// Serializes into memory and returns exactly what a save would put in the file. Comparing two of
// these strings is how the tests compare whole documents. The cast is needed because Serialize
// serves loading as well as storing and so is not const; the archive here is a storing one.
std::string Bytes(const CVarnoletDoc& doc) {
    auto ar = CArchive::ForStoring();
    const_cast<CVarnoletDoc&>(doc).Serialize(ar);
    return ar.Bytes();
}

// Measures a record by storing it, so the offsets worked out from the end of a file follow the
// real length of each reminder's strings instead of a number written into the test.
std::size_t RecordSize(const CEvent& e) {
    auto ar = CArchive::ForStoring();
    const_cast<CEvent&>(e).Serialize(ar);
    return ar.Bytes().size();
}

// The command line's routing of the document's reports: one line each on stderr; each failed
// write's file and reason go to failedWrite too, as the window takes them for its box.
void ReportOnStderr(
    CVarnoletDoc& doc,
    std::function<void(const std::string& path, const std::string& reason)> failedWrite = {}) {
    // The sink keeps its own copy of failedWrite, since it outlives this call. Setting a sink
    // again replaces the one before, which a test uses to add a callback to a document that
    // Start() has already given a plain sink.
    doc.SetReportSink([failedWrite](const Report& report) {
        // The two checks are independent. A refused write can arrive with an empty line, because
        // the reason was already said at start, and must still reach the callback; a damaged file
        // gives a line without any failed write.
        if (!report.line.empty()) {
            std::fprintf(stderr, "varnolet: %s\n", report.line.c_str());
        }
        // Without a callback failedWrite is an empty std::function, and calling one throws, so it
        // is tested first.
        if (report.WriteFailed() && failedWrite) {
            failedWrite(report.failedWrite, report.reason);
        }
    });
}

// Gives each test its own folder, UTC as the time zone and a clock that stands still. The order of
// the members matters: cfg is built from dir, so dir has to be declared before it.
class SettingsFile : public ::testing::Test {
protected:
    TzScope tz{"UTC"};
    // A new document takes this moment for its Big Event, so tests recognise a moment that was not
    // read from the file by the value 1'750'000'000.
    FixedNow now{1'750'000'000};
    TempDir dir;
    std::string cfg = dir / "varnolet.cfg";

    // Reads cfg into a fresh document as the start-up does; stderr is captured.
    std::unique_ptr<CVarnoletDoc> Start(std::string* err = nullptr) {
        auto doc = std::make_unique<CVarnoletDoc>();
        // The sink has to be in place before the read, as a document without one says nothing and
        // err would stay empty whatever went wrong.
        ReportOnStderr(*doc);
        // GoogleTest allows one stderr capture at a time, so a test must finish its own capture
        // before it calls Start(). The capture covers only the read; what the returned document
        // reports later goes to the real stderr unless the test captures again.
        testing::internal::CaptureStderr();
        doc->m_strCfgPath = cfg;
        doc->ReadSettingsFile();
        const std::string out = testing::internal::GetCapturedStderr();
        if (err != nullptr) {
            *err = out;
        }
        return doc;
    }
};

TEST_F(SettingsFile, MissingFileGivesDefaultsQuietly) {
    std::string err;
    auto doc = Start(&err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(doc->m_strBigEventCaption, "Varnolet Startup");
    EXPECT_EQ(doc->m_timeBigEvent.GetTime(), 1'750'000'000);
    EXPECT_EQ(doc->GetEventCount(), 0);
    // Reading alone must not create anything: the file first appears with a write.
    EXPECT_EQ(dir.Listing(), "");
}

TEST_F(SettingsFile, FirstExitCreatesTheFileAndTheSecondStartReadsIt) {
    {
        auto doc = Start();
        doc->AddEvent(std::make_unique<CEvent>());
        // the write the program makes as it shuts down
        EXPECT_TRUE(doc->WriteSettingsFile());
    }
    EXPECT_EQ(dir.Listing(), "varnolet.cfg");
    // 204 is the size with the default caption and no reminders: 5 version, 17 caption (a length
    // byte and 16 characters), 4 moment, 10 flag words, 150 fonts, 16 colours and 2 reminder
    // count. A default reminder adds 33.
    EXPECT_EQ(ReadFile(cfg).size(), 204u + 33u);
    // The clock moves on by an hour so that a moment taken from the file can be told from one
    // taken from the clock, which would now be 1'750'003'600.
    now.Advance(3600);
    std::string err;
    auto doc = Start(&err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(doc->m_timeBigEvent.GetTime(), 1'750'000'000) << "the first start's moment";
    EXPECT_EQ(doc->GetEventCount(), 1);
    EXPECT_EQ(doc->m_strFileVersion, "1.01");
}

// A moment is stored as four bytes of unsigned seconds since 1970, 0xFFFFFFFF for none: every
// moment of the signed range (1970 to 2038, and -1) keeps its bytes, and the clock goes on to 2106.
// The settings files under tests/data, written byte by byte from the layout by write_golden.py:
// read at start-up and written back at exit, each is the same file to the byte (every_flag.cfg
// sets each flag of the document and of a reminder the other way from its default).
class FixtureFile : public SettingsFile, public ::testing::WithParamInterface<const char*> {};

TEST_P(FixtureFile, ReadsWholeAndWritesBackTheSameBytes) {
    const std::string fixture = ReadFile(std::string(VARNOLET_TEST_DATA_DIR "/settings/") + GetParam());
    // Stops here if the fixture could not be had, since comparing an empty string with what is
    // written back would say nothing about the layout.
    ASSERT_FALSE(fixture.empty());
    WriteFile(cfg, fixture);
    std::string err;
    auto doc = Start(&err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(doc->m_strFileVersion, "1.01");
    ASSERT_TRUE(doc->WriteSettingsFile());
    const std::string written = ReadFile(cfg);
    EXPECT_EQ(written, fixture) << FirstDifference(written, fixture);
    EXPECT_EQ(dir.Listing(), "varnolet.cfg");
}

INSTANTIATE_TEST_SUITE_P(TestData, FixtureFile,
                         ::testing::Values("defaults.cfg", "desktop.cfg", "old_times.cfg",
                                           "new_year_2038.cfg", "every_flag.cfg"),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the ending is cut off at the dot; the underscores go too.
                             // "new_year_2038.cfg" becomes "newyear2038". Two fixtures whose names
                             // differ only in underscores would clash.
                             std::string name = row.param;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '_');
                             return name;
                         });

// Writes each moment in two places, the Big Event and a reminder's due moment, and looks at the
// raw bytes before reading them back, so an error made the same way in storing and loading cannot
// cancel itself out. Bytes are lowest first: 0x80000034 is stored as 34 00 00 80, 52 seconds past
// 03:14:08, which reads as 03:15:00. 0xFFFFFFFF is taken as the mark for no moment, so 0xFFFFFFFE
// is the last one that can be stored. A value of 2^32 + 5 must become that mark and not wrap round
// to 5.
TEST_F(SettingsFile, MomentsAround2038And2106ThroughTheFile) {
    constexpr std::size_t kBigEventAt = 5 + 17;  // after the version and the default caption
    // 204 is where the first record starts in a file with the default caption, and the moment sits
    // 27 bytes into a record whose strings are the defaults. A longer caption or program name in
    // this test would shift both offsets.
    constexpr std::size_t kDueAt = 204 + 3 + 24; // the first reminder's moment
    struct Case {
        const char* name;
        std::int64_t moment;
        const char* bytes;
        const char* reading; // of the moment read back
    } cases[] = {
        {"the first moment", 0, "00 00 00 00", "1970-01-01 00:00:00 UTC"},
        {"a day before the end of the signed count", 0x7FFFFFFF - 86400, "7F AE FE 7F",
         "2038-01-18 03:14:07 UTC"},
        {"the last second of the signed count", 0x7FFFFFFF, "FF FF FF 7F", "2038-01-19 03:14:07 UTC"},
        {"the second after it", 0x80000000, "00 00 00 80", "2038-01-19 03:14:08 UTC"},
        {"two seconds after it", 0x80000001, "01 00 00 80", "2038-01-19 03:14:09 UTC"},
        {"the minute after it", 0x80000034, "34 00 00 80", "2038-01-19 03:15:00 UTC"},
        {"2100, no leap day", 4107542400, "80 1F D4 F4", "2100-03-01 00:00:00 UTC"},
        {"the last moment", 0xFFFFFFFE, "FE FF FF FF", "2106-02-07 06:28:14 UTC"},
        {"no valid moment", -1, "FF FF FF FF", "invalid (-1)"},
        {"a second after the last moment is none", 0xFFFFFFFF, "FF FF FF FF", "invalid (-1)"},
        {"far beyond it is none", 0x100000000 + 5, "FF FF FF FF", "invalid (-1)"},
    };
    for (const auto& c : cases) {
        {
            CVarnoletDoc doc;
            doc.m_timeBigEvent = CTimeValue(c.moment);
            auto e = std::make_unique<CEvent>();
            e->m_time = CTimeValue(c.moment);
            doc.AddEvent(std::move(e));
            ASSERT_TRUE(doc.SaveTo(cfg)) << c.name;
        }
        const std::string written = ReadFile(cfg);
        // An ASSERT, because the substr calls below throw if the file is shorter than their
        // starting offset.
        ASSERT_EQ(written.size(), 204u + 33u) << c.name;
        EXPECT_EQ(testsupport::Hex(written.substr(kBigEventAt, 4)), c.bytes) << c.name << ": Big Event";
        EXPECT_EQ(testsupport::Hex(written.substr(kDueAt, 4)), c.bytes) << c.name << ": due moment";

        auto doc = Start();
        EXPECT_EQ(testsupport::LocalReading(doc->m_timeBigEvent.GetTime()), c.reading) << c.name;
        ASSERT_EQ(doc->GetEventCount(), 1) << c.name;
        EXPECT_EQ(testsupport::LocalReading(doc->GetEvent(0)->m_time.GetTime()), c.reading) << c.name;
        // After a read, storing again must give the file's own bytes, including for the values
        // that were turned into no moment on the first write.
        EXPECT_EQ(Bytes(*doc), written) << c.name << ": written again byte for byte";
    }
}

TEST_F(SettingsFile, OtherVersionGivesDefaultsAndIsKeptAside) {
    CVarnoletDoc source;
    FillDocument(source);
    std::string bytes = Bytes(source);
    // Overwrites the length byte and the four characters of the version in place; all that follows
    // is a sound body. The literal is split because a hex escape takes in every hex digit after
    // it, so "\x04" followed directly by "1.00" would be read as a different character.
    bytes.replace(0, 5,
                  std::string("\x04"
                              "1.00",
                              5));
    WriteFile(cfg, bytes);
    std::string err;
    auto doc = Start(&err);
    EXPECT_EQ(doc->m_strBigEventCaption, "Varnolet Startup");
    EXPECT_EQ(doc->GetEventCount(), 0);
    // The version found in the file is kept even though nothing after it was used, so it can be
    // told to the user.
    EXPECT_EQ(doc->m_strFileVersion, "1.00");
    EXPECT_EQ(CountLines(err), 1) << err;
    // rfind with position 0 can match only at the very start, so this is a test for the prefix.
    EXPECT_EQ(err.rfind("varnolet: ", 0), 0u) << err;
    EXPECT_EQ(ReadFile(cfg + ".bad"), bytes);
}

// Cut the file at every byte: each start gives a usable document holding whatever was whole before
// the cut and defaults after it, the reminders read whole and no part of the next one, and the cut
// file kept aside.
TEST_F(SettingsFile, FileTruncatedAtEveryByte) {
    CVarnoletDoc source;
    FillDocument(source);
    const std::string full = Bytes(source);
    const CVarnoletDoc defaults;

    // With this document the caption ends at byte 21, the moment at 25, the five flag words at 35,
    // the three fonts of 50 bytes at 185 and the four colours at 201. A cut at 23 therefore keeps
    // the caption but takes the moment from the clock.
    const std::size_t captionEnd = 5 + 1 + source.m_strBigEventCaption.size();
    const std::size_t momentEnd = captionEnd + 4;
    const std::size_t wordsEnd = momentEnd + 10;
    const std::size_t fontsEnd = wordsEnd + 150;
    const std::size_t coloursEnd = fontsEnd + 16;
    std::vector<std::size_t> recordEnds;
    // The 2 is the reminder count, which stands between the colours and the first record. A cut
    // inside it must give no reminders.
    std::size_t at = coloursEnd + 2;
    for (int i = 0; i < source.GetEventCount(); ++i) {
        at += RecordSize(*source.GetEvent(i));
        recordEnds.push_back(at);
    }
    // Proves that the offsets account for the whole file before the loop relies on them. A field
    // added to the layout fails here first, with one clear message instead of hundreds.
    ASSERT_EQ(at, full.size());

    // Stops one short of the full size, as an uncut file is not damaged and would leave no copy.
    // Length 0 is included: an empty file counts as cut, not as missing.
    for (std::size_t len = 0; len < full.size(); ++len) {
        fs::remove(cfg);
        // Without this the copy from the round before would still hold the plain name, the next
        // one would be numbered, and the check on ".bad" would read an old cut.
        fs::remove(cfg + ".bad");
        const std::string cut = full.substr(0, len);
        WriteFile(cfg, cut);
        std::string err;
        auto doc = Start(&err);
        SCOPED_TRACE("cut at " + std::to_string(len));

        const bool versionWhole = len >= 5;
        EXPECT_EQ(doc->m_strBigEventCaption,
                  len >= captionEnd ? source.m_strBigEventCaption : defaults.m_strBigEventCaption);
        EXPECT_EQ(doc->m_timeBigEvent.GetTime(),
                  len >= momentEnd ? source.m_timeBigEvent.GetTime() : now.Seconds());
        // This flag is the last of the five words, so it is read only once all ten bytes are
        // there. The week flag checked next is the first word and needs only two of them. The icon
        // and time fonts mark the two ends of the font block in the same way.
        EXPECT_EQ(doc->m_bIconDate, len >= wordsEnd ? source.m_bIconDate : defaults.m_bIconDate);
        EXPECT_EQ(doc->m_bShowWeeks, len >= momentEnd + 2 ? source.m_bShowWeeks : defaults.m_bShowWeeks);
        EXPECT_TRUE(*doc->GetLogFont(FONT_ICON) ==
                    (len >= wordsEnd + 50 ? *source.GetLogFont(FONT_ICON) : *defaults.GetLogFont(FONT_ICON)));
        EXPECT_TRUE(*doc->GetLogFont(FONT_TIME) ==
                    (len >= fontsEnd ? *source.GetLogFont(FONT_TIME) : *defaults.GetLogFont(FONT_TIME)));
        EXPECT_EQ(doc->GetDisplayTextColor(),
                  len >= coloursEnd ? source.GetDisplayTextColor() : defaults.GetDisplayTextColor());
        // Counts the records that end at or before the cut. A cut one byte short of the second
        // record's end gives 1, and the half-read second reminder must not show up in the
        // document.
        int whole = 0;
        for (std::size_t end : recordEnds) {
            whole += len >= end ? 1 : 0;
        }
        ASSERT_EQ(doc->GetEventCount(), whole);
        for (int i = 0; i < whole; ++i) {
            EXPECT_TRUE(*doc->GetEvent(i) == *source.GetEvent(i)) << "reminder " << i;
            // The moment is compared on its own, so the test does not lean on operator== covering
            // it.
            EXPECT_EQ(doc->GetEvent(i)->m_time, source.GetEvent(i)->m_time) << "reminder " << i;
        }
        // A version cut short is not kept as a fragment: below five bytes the string stays empty.
        EXPECT_EQ(doc->m_strFileVersion, versionWhole ? "1.01" : "");
        EXPECT_EQ(ReadFile(cfg + ".bad"), cut) << "the damaged file is kept";
        EXPECT_EQ(CountLines(err), 1) << err;

        // The document is usable: it writes a whole file that reads back the same.
        ASSERT_TRUE(doc->WriteSettingsFile());
        const std::string rewritten = ReadFile(cfg);
        // The rewritten file is compared with itself after a round trip, not with the source,
        // since the document now holds a mixture of values read and defaults.
        CVarnoletDoc again;
        auto ar = CArchive::ForLoading(rewritten);
        again.Serialize(ar);
        EXPECT_EQ(Bytes(again), rewritten) << FirstDifference(Bytes(again), rewritten);
    }
}

TEST_F(SettingsFile, DamagedCopiesAreNumberedAndNeverReplaced) {
    // Eight bytes: a good version, then a caption that claims five characters with only two behind
    // it. The explicit length and the split after \x05 are both needed, since "a" and "b" are hex
    // digits and would be drawn into the escape.
    WriteFile(cfg, std::string("\x04"
                               "1.01\x05"
                               "ab",
                               8));
    WriteFile(cfg + ".bad", "older copy");
    WriteFile(cfg + ".bad.1", "another");
    std::string err;
    auto doc = Start(&err);
    EXPECT_EQ(ReadFile(cfg + ".bad"), "older copy");
    EXPECT_EQ(ReadFile(cfg + ".bad.1"), "another");
    // With ".bad" and ".bad.1" taken, the next free number is used. The report has to name the
    // copy that was really made, or the user would look into an older one.
    EXPECT_EQ(ReadFile(cfg + ".bad.2"), std::string("\x04"
                                                    "1.01\x05"
                                                    "ab",
                                                    8));
    EXPECT_NE(err.find(cfg + ".bad.2"), std::string::npos) << err;
}

TEST_F(SettingsFile, CorruptedFilesGiveAUsableDocument) {
    CVarnoletDoc source;
    FillDocument(source);
    const std::string good = Bytes(source);
    // Found from the end: the three records and then the two bytes of the count. This holds only
    // while FillDocument makes exactly three reminders.
    const std::size_t countAt = good.size() - RecordSize(*source.GetEvent(0)) -
                                RecordSize(*source.GetEvent(1)) - RecordSize(*source.GetEvent(2)) - 2;
    struct Case {
        const char* name;
        std::string bytes;
        int reminders;
        bool damaged;
    };
    // Replaces as many bytes as it is given, so the length of the file and the place of everything
    // else stay the same and only the chosen field is wrong.
    auto with = [&](std::size_t pos, const std::string& replacement) {
        std::string b = good;
        b.replace(pos, replacement.size(), replacement);
        return b;
    };
    // The number is how many reminders must survive. A count of 0x7FFF still gives the three that
    // are there, and a count of 1 gives one and leaves the other two records as unexpected bytes,
    // which is damage as well. Zero reminders with nothing after the count is a whole file.
    // Strings holding zero bytes need an explicit length, because a plain literal would end at the
    // first one.
    const std::vector<Case> cases = {
        {"empty file", "", 0, true},
        {"count larger than the records", with(countAt, "\xFF\x7F"), 3, true},
        {"negative count before three records", with(countAt, std::string("\xFF\xFF", 2)), 0, true},
        {"zero count before three records", with(countAt, std::string("\x00\x00", 2)), 0, true},
        {"count smaller than the records", with(countAt, std::string("\x01\x00", 2)), 1, true},
        {"caption length past the end", with(5, std::string("\xFF\xFF\xFF", 3)), 0, true},
        {"line count past the end", with(good.size() - 8, std::string("\xFF\xFF", 2)), 2, true},
        {"random bytes after the version",
         std::string("\x04"
                     "1.01",
                     5) +
             std::string(300, '\xA5'),
         0, true},
        {"bytes after the last record", good + "garbage", 3, true},
        {"zero count and nothing after it", good.substr(0, countAt) + std::string("\x00\x00", 2), 0, false},
        {"only a version",
         std::string("\x04"
                     "1.01",
                     5),
         0, true},
    };
    for (const auto& c : cases) {
        fs::remove(cfg);
        fs::remove(cfg + ".bad");
        WriteFile(cfg, c.bytes);
        // Has to run before Start(), which copies a damaged file aside: only then does the next
        // check show that looking at the file leaves the folder alone.
        const CVarnoletDoc::FileCheck check = CVarnoletDoc::CheckSettingsFile(cfg);
        EXPECT_EQ(check.state == CVarnoletDoc::FileCheck::State::Damaged, c.damaged)
            << c.name << ": --check finds what the start finds: " << check.reason;
        EXPECT_FALSE(fs::exists(cfg + ".bad")) << c.name << ": the check keeps nothing aside";
        std::string err;
        auto doc = Start(&err);
        EXPECT_EQ(doc->GetEventCount(), c.reminders) << c.name;
        EXPECT_EQ(fs::exists(cfg + ".bad"), c.damaged) << c.name;
        if (c.damaged) {
            EXPECT_EQ(ReadFile(cfg + ".bad"), c.bytes) << c.name << ": kept aside before any rewrite";
        }
        EXPECT_EQ(CountLines(err), c.damaged ? 1 : 0) << c.name << ": " << err;
        // Writing is allowed again even after damage, because the old bytes were copied to ".bad"
        // first. Where no copy can be made the write is refused, as a later test shows.
        EXPECT_TRUE(doc->WriteSettingsFile()) << c.name;
    }
}

// Each front end routes the document's reports (stderr, a box): without a sink it says nothing.
TEST_F(SettingsFile, TheDocumentReportsToItsSinkAndPrintsNothing) {
    WriteFile(cfg, "\x04"
                   "1.01garbage");
    std::vector<std::string> said;
    CVarnoletDoc doc;
    doc.m_strCfgPath = cfg;
    testing::internal::CaptureStderr();
    doc.ReadSettingsFile();
    // Both the damaged read above and this failed open happen without a sink, so neither may print
    // or be passed on later, once the sink is set.
    EXPECT_FALSE(doc.LoadFrom(dir / "missing.cfg"));
    doc.SetReportSink([&said](const Report& report) { said.push_back(report.line); });
    // Opens the copy that ReadSettingsFile has just put aside; it has the same damaged bytes. It
    // is the only one of the three failures with a sink listening, hence exactly one line.
    EXPECT_FALSE(doc.LoadFrom(cfg + ".bad"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("cannot open " + cfg + ".bad: damaged"), std::string::npos) << said[0];
}

TEST_F(SettingsFile, AtomicWriteReplacesTheFileAndKeepsItsMode) {
    WriteFile(cfg, "old contents");
    ::chmod(cfg.c_str(), 0640);
    CVarnoletDoc doc;
    FillDocument(doc);
    doc.m_strCfgPath = cfg;
    ASSERT_TRUE(doc.WriteSettingsFile());
    // Serializing again gives the expected contents, which depends on a write not changing the
    // document.
    EXPECT_EQ(ReadFile(cfg), Bytes(doc));
    EXPECT_EQ(dir.Listing(), "varnolet.cfg") << "no temporary file is left";
    struct stat st {};
    ASSERT_EQ(::stat(cfg.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. A replacement made through a
    // new file starts with a mode of its own, so 0640 survives only if the writer carries it over.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Renaming a new file onto the path itself would replace the link and leave the real file with the
// old contents. The write has to land in the file the link names.
TEST_F(SettingsFile, WriteThroughASymbolicLinkKeepsTheLink) {
    fs::create_directory(dir.Path() / "real");
    const std::string real = dir / "real/varnolet.cfg";
    WriteFile(real, "old");
    fs::create_symlink(real, cfg);
    CVarnoletDoc doc;
    doc.m_strCfgPath = cfg;
    ASSERT_TRUE(doc.WriteSettingsFile());
    EXPECT_TRUE(fs::is_symlink(cfg));
    EXPECT_EQ(ReadFile(real), Bytes(doc));
}

TEST_F(SettingsFile, FailedWriteWhenTheDirectoryIsAFile) {
    WriteFile(dir / "notadir", "x");
    CVarnoletDoc doc;
    ReportOnStderr(doc);
    doc.m_strCfgPath = dir / "notadir/varnolet.cfg";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.WriteSettingsFile());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(err), 1) << err;
    EXPECT_EQ(err.rfind("varnolet: ", 0), 0u) << err;
    // The file standing where a folder is expected must not be touched by the attempt.
    EXPECT_EQ(ReadFile(dir / "notadir"), "x");
}

TEST_F(SettingsFile, FailedWriteOntoADirectoryLeavesNoTemporaryFile) {
    fs::create_directory(cfg);
    CVarnoletDoc doc;
    ReportOnStderr(doc);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.SaveTo(cfg));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(err), 1) << err;
    EXPECT_EQ(dir.Listing(), "varnolet.cfg");
}

// A full disk, as near as a test can get: the child process may not write a file larger than 1,000
// bytes, so the write of the new file fails halfway. The old file must stay whole.
TEST_F(SettingsFile, WriteThatRunsOutOfSpaceLeavesTheOldFileWhole) {
    // With no reminders this file is 204 bytes, well below the limit set later, so only the new
    // and larger one fails.
    CVarnoletDoc old;
    old.m_strCfgPath = cfg;
    ASSERT_TRUE(old.WriteSettingsFile());
    const std::string before = ReadFile(cfg);

    // The child's messages go to another folder, so that the listing of dir at the end can show
    // the settings file and nothing else.
    TempDir elsewhere;
    const std::string errFile = elsewhere / "stderr.txt";
    // The limit on file size applies to a whole process and could not be raised again by an
    // ordinary user, so it is set in a child and goes away with it.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (std::freopen(errFile.c_str(), "w", stderr) == nullptr) {
            ::_exit(2);
        }
        // By default this signal ends the process on the first write past the limit. Ignored, the
        // write fails with EFBIG instead, which is the "File too large" looked for below.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CVarnoletDoc doc;
        ReportOnStderr(doc);
        for (int i = 0; i < 100; ++i) {
            // Together with the 204 bytes before them they make 3,504, so the limit of 1,000 is
            // met in the middle of the write.
            doc.AddEvent(std::make_unique<CEvent>()); // 3,300 bytes of reminders
        }
        const bool ok = doc.SaveTo(cfg);
        // _exit flushes no stdio buffers, so the report is flushed by hand. _exit is used because
        // an ordinary exit would run the clean-up of the parent's test program in the child.
        // Status 0 stands for the failure the test wants, 1 for a write that worked and 2 for an
        // stderr that could not be redirected.
        std::fflush(stderr);
        ::_exit(ok ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status has a meaning only if the child ended normally; a child killed by a signal
    // must fail here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report its failure";
    const std::string err = ReadFile(errFile);
    EXPECT_EQ(CountLines(err), 1) << err;
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(cfg), before) << FirstDifference(ReadFile(cfg), before);
    EXPECT_EQ(dir.Listing(), "varnolet.cfg") << "the temporary file is removed";
}

// Adds nothing to the fixture; it gives the tests for opening and saving a picked file a suite
// name of their own.
class OpenAndSave : public SettingsFile {};

// Save to a name the user picked: a FIFO (as a device or a socket) is written into and stays a
// FIFO; a dangling link is refused and left pointing nowhere, said in one line.
TEST_F(OpenAndSave, SaveWritesThroughAFifoAndRefusesADanglingLink) {
    CVarnoletDoc doc;
    FillDocument(doc);
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO waits for the other end, so reader and writer must run at the same time.
    // launch::async forces a real thread; a deferred call would start only at get(), after SaveTo
    // had already blocked for good.
    std::future<std::string> read = std::async(std::launch::async, [&fifo] { return ReadFile(fifo); });
    const bool saved = doc.SaveTo(fifo);
    if (!saved) {
        // The reader would wait for a writer for ever: one that writes nothing lets it go.
        int fd = -1;
        // A non-blocking open for writing fails while nobody has the FIFO open for reading, so
        // this retries until the reader's thread has arrived. Closing at once then gives the
        // reader its end of file, and the test can fail instead of hanging.
        while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
            ::usleep(1000);
        }
        ::close(fd);
    }
    EXPECT_TRUE(saved);
    EXPECT_EQ(read.get(), Bytes(doc));
    // symlink_status looks at the name itself, so a FIFO that had been replaced by a file or a
    // link would be noticed.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));

    fs::create_symlink(dir / "nowhere", dir / "dangling");
    std::vector<std::string> said;
    doc.SetReportSink([&said](const Report& report) { said.push_back(report.line); });
    EXPECT_FALSE(doc.SaveTo(dir / "dangling"));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("link to a missing file"), std::string::npos) << said[0];
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(OpenAndSave, WholeFileReplacesSettingsAndReminders) {
    CVarnoletDoc source;
    FillDocument(source);
    ASSERT_TRUE(source.SaveTo(dir / "picked.cfg"));
    CVarnoletDoc doc;
    doc.AddEvent(std::make_unique<CEvent>());
    doc.m_strCfgPath = cfg;
    ASSERT_TRUE(doc.LoadFrom(dir / "picked.cfg"));
    // The document had a reminder of its own before. Equal bytes mean it is gone, so opening
    // replaces the reminders and does not add to them.
    EXPECT_EQ(Bytes(doc), Bytes(source));
    EXPECT_EQ(doc.m_strCfgPath, cfg) << "Open does not move the settings file";
}

// Opening a picked file is all or nothing, unlike the start, which keeps whatever was whole before
// the damage. The document is stored to bytes beforehand and compared after each failure.
TEST_F(OpenAndSave, DamagedOrForeignFileChangesNothing) {
    CVarnoletDoc source;
    FillDocument(source);
    const std::string good = Bytes(source);
    CVarnoletDoc doc;
    ReportOnStderr(doc);
    doc.m_strBigEventCaption = "Mine";
    doc.AddEvent(std::make_unique<CEvent>());
    const std::string mine = Bytes(doc);

    // The cuts fall in different places: nothing at all, inside the version, inside the flag words
    // (bytes 25 to 34 here) and one byte short of the end, where everything but the last reminder
    // could have been read.
    for (std::size_t len : {std::size_t{0}, std::size_t{3}, std::size_t{30}, good.size() - 1}) {
        WriteFile(dir / "picked.cfg", good.substr(0, len));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(doc.LoadFrom(dir / "picked.cfg"));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_EQ(Bytes(doc), mine) << "cut at " << len;
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.LoadFrom(dir / "missing.cfg"));
    // The text is not checked, but the capture has to be ended before the next one can begin.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Bytes(doc), mine);

    // Ctrl+O on a FIFO or a device returns at once, reading nothing.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Nobody writes to the FIFO and /dev/zero has no end, so a plain open and read would hang on
    // the one and never finish on the other.
    for (const std::string& picked : {dir / "fifo", std::string("/dev/zero")}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(doc.LoadFrom(picked));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_NE(err.find("not read"), std::string::npos) << err;
        EXPECT_EQ(Bytes(doc), mine);
    }

    std::string foreign = good;
    foreign.replace(0, 5,
                    std::string("\x04"
                                "2.00",
                                5));
    WriteFile(dir / "picked.cfg", foreign);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.LoadFrom(dir / "picked.cfg"));
    testing::internal::GetCapturedStderr();
    // The foreign version is remembered although the file was turned down. The bytes compared next
    // are still the same, so this string does not end up in what a save writes.
    EXPECT_EQ(doc.m_strFileVersion, "2.00");
    EXPECT_EQ(Bytes(doc), mine);
}

// Names that are no regular file are never read (a FIFO would block the start for good, a link to
// /dev/zero would fill the memory) and never replaced by a file: one line, defaults, and every
// write of this run refused, so that what is there stays as it is.
TEST_F(SettingsFile, NoRegularFileIsReadOrReplaced) {
    TempDir elsewhere;
    fs::create_directory(elsewhere.Path() / "folder");
    WriteFile(elsewhere / "folder/inside", "x");
    // make puts the obstacle at cfg and unchanged tells afterwards whether it is still the same
    // one. Both capture by reference and are called only inside the loop, while cfg and elsewhere
    // are alive.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<bool()> unchanged;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [&] { ::mkfifo(cfg.c_str(), 0600); },
         [&] { return fs::is_fifo(fs::symlink_status(cfg)); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", cfg); },
         [&] { return fs::is_symlink(cfg) && fs::read_symlink(cfg) == "/dev/zero"; }},
        {"a directory", [&] { fs::create_directory(cfg); },
         [&] { return fs::is_directory(fs::symlink_status(cfg)); }},
        {"a link to a directory", [&] { fs::create_directory_symlink(elsewhere / "folder", cfg); },
         [&] {
             // The folder behind the link must still hold its one entry, so neither a settings
             // file nor a temporary one was dropped into it through the link.
             return fs::is_symlink(cfg) && ReadFile(elsewhere / "folder/inside") == "x" &&
                    std::distance(fs::directory_iterator(elsewhere / "folder"), fs::directory_iterator()) ==
                        1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all takes away a link itself and not what it points to, so the folder in
        // elsewhere outlives its case.
        fs::remove_all(cfg);
        c.make();
        std::string err;
        auto doc = Start(&err);
        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_NE(err.find("not saved"), std::string::npos) << err;
        EXPECT_EQ(doc->m_strBigEventCaption, "Varnolet Startup");
        // The start leaves a reason behind in the document, and later writes are refused because
        // of it.
        EXPECT_NE(doc->WriteRefusal(), "");
        std::vector<std::string> failures;
        // Replaces the sink from Start() with one that also collects failed writes. The refusal
        // must reach this callback, so that a window can show it, while stderr stays quiet.
        ReportOnStderr(*doc, [&](const std::string& path, const std::string& reason) {
            failures.push_back(path + ": " + reason);
        });
        testing::internal::CaptureStderr();
        EXPECT_FALSE(doc->WriteSettingsFile());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once, at start";
        EXPECT_EQ(failures.size(), 1u);
        EXPECT_TRUE(doc->LastWriteFailed());
        doc.reset(); // the shutdown write is refused too
        EXPECT_TRUE(c.unchanged());
        EXPECT_EQ(dir.Listing(), "varnolet.cfg") << "no copy, no temporary file";
    }
}

// Even a write that was never refused (a settings path that became a link to a directory, say)
// does not put a file in its place.
TEST_F(SettingsFile, WriterNeverReplacesALinkToADirectory) {
    TempDir elsewhere;
    fs::create_directory_symlink(elsewhere.Path(), cfg);
    CVarnoletDoc doc;
    ReportOnStderr(doc);
    testing::internal::CaptureStderr();
    // This document never read cfg and so holds no refusal from a start; the writer has to notice
    // the link by itself. The empty listing below shows that it did not write into the folder
    // behind the link either.
    EXPECT_FALSE(doc.SaveTo(cfg));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("link to a directory"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_symlink(cfg));
    EXPECT_EQ(dir.Listing(), "varnolet.cfg");
    EXPECT_EQ(elsewhere.Listing(), "");
}

// Reproducer: a file the user cannot read (mode 000; as root the test drops to "nobody", since
// root reads anything) used to be replaced by the defaults at the first write. It is kept whole.
TEST_F(SettingsFile, UnreadableFileIsNeverReplaced) {
    CVarnoletDoc source;
    FillDocument(source);
    const std::string bytes = Bytes(source);
    WriteFile(cfg, bytes);
    ASSERT_EQ(::chmod(cfg.c_str(), 0), 0);
    // In a folder open to everyone, a new file could be renamed over the closed one. The file's
    // own mode would not prevent that, so only the refusal in the document keeps it.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0); // the folder is writable: only the file is closed
    const std::string errFile = dir / "stderr.txt";
    const int rc = testsupport::RunUnprivileged([&] {
        if (std::freopen(errFile.c_str(), "w", stderr) == nullptr) {
            return 2;
        }
        CVarnoletDoc doc;
        ReportOnStderr(doc);
        doc.m_strCfgPath = cfg;
        doc.ReadSettingsFile();
        // Makes the document differ from the defaults, so there is something to save and the
        // refusal is put to the test with a real change.
        doc.m_strBigEventCaption = "A change of this run";
        const bool written = doc.WriteSettingsFile();
        // All three must hold: the write returned false, the failure is remembered, and a reason
        // is there to show. A 2 from the body means stderr could not be redirected, and 125 that
        // the privileges could not be dropped.
        return !written && doc.LastWriteFailed() && !doc.WriteRefusal().empty() ? 0 : 1;
    });
    ASSERT_NE(rc, 125) << "could not drop root's privileges";
    EXPECT_EQ(rc, 0) << "the write must be refused and say so";
    const std::string err = ReadFile(errFile);
    // The message file was put in the same folder, which the unprivileged run can write to. It has
    // to go before the listing is compared.
    fs::remove(errFile);
    EXPECT_EQ(CountLines(err), 1) << err;
    EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
    EXPECT_NE(err.find("not saved"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(cfg), bytes) << FirstDifference(ReadFile(cfg), bytes);
    EXPECT_EQ(dir.Listing(), "varnolet.cfg");
}

// A damaged file that cannot be copied aside (its folder refuses new files) is never written over.
TEST_F(SettingsFile, DamagedFileWithoutACopyIsNeverReplaced) {
    const std::string damaged = std::string("\x04"
                                            "1.01\x05"
                                            "ab",
                                            8);
    WriteFile(cfg, damaged);
    // The file may be read and written by anyone while its folder takes no new entries. So the
    // damage is found and an overwrite in place would be possible, but a copy beside it is not.
    ASSERT_EQ(::chmod(cfg.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    // A file of another user's is refused for that reason alone, before its contents matter.
    // Handing it to the unprivileged user makes sure that the missing copy is what the refusal is
    // about.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(cfg.c_str(), 65534, 65534), 0) << "the file is the reader's own";
    }
    const int rc = testsupport::RunUnprivileged([&] {
        if (std::freopen("/dev/null", "w", stderr) == nullptr) {
            return 2;
        }
        CVarnoletDoc doc;
        ReportOnStderr(doc);
        doc.m_strCfgPath = cfg;
        doc.ReadSettingsFile();
        const bool refused = doc.WriteRefusal().find("no copy") != std::string::npos;
        return refused && !doc.WriteSettingsFile() ? 0 : 1;
    });
    ::chmod(dir.Path().c_str(), 0700);
    // The folder's mode was put back first, because a failed ASSERT leaves the test at once and
    // the folder would otherwise stay closed to changes.
    ASSERT_NE(rc, 125);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadFile(cfg), damaged);
    EXPECT_EQ(dir.Listing(), "varnolet.cfg");
}

TEST_F(SettingsFile, FileLargerThanTheBoundIsNotReadNorReplaced) {
    WriteFile(cfg, "");
    // truncate makes the file longer without writing data, so a file one byte over the bound costs
    // neither time nor, on common file systems, disk space.
    ASSERT_EQ(::truncate(cfg.c_str(), static_cast<off_t>(SettingsFileIo::kMaxFileBytes + 1)), 0);
    std::string err;
    auto doc = Start(&err);
    EXPECT_NE(err.find("larger than"), std::string::npos) << err;
    EXPECT_FALSE(doc->WriteSettingsFile());
    // The document is destroyed before the size is looked at, so a write at its end of life would
    // be noticed as well.
    doc.reset();
    EXPECT_EQ(fs::file_size(cfg), SettingsFileIo::kMaxFileBytes + 1);
}

// A settings file of another user's is neither read (its reminders would start programs as this
// user) nor replaced: it is not this user's to lose.
TEST_F(SettingsFile, AnotherUsersFileIsNotReadNorReplaced) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making another user's file needs root";
    }
    // The file is whole and of the right version, and root may read it whatever its mode, so its
    // owner is the only ground left for turning it down.
    CVarnoletDoc theirs;
    theirs.m_strBigEventCaption = "planted";
    ASSERT_TRUE(theirs.SaveTo(cfg));
    ASSERT_EQ(::chown(cfg.c_str(), 65534, 65534), 0);
    const std::string bytes = ReadFile(cfg);
    std::string err;
    auto doc = Start(&err);
    EXPECT_EQ(doc->m_strBigEventCaption, "Varnolet Startup") << "the defaults, not the planted file";
    EXPECT_NE(err.find("it belongs to another user (uid 65534)"), std::string::npos) << err;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc->WriteSettingsFile());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(cfg), bytes);
}

// The version string is the file's own bytes: on stderr it is escaped, on one line and cut short.
TEST_F(SettingsFile, VersionStringOnStderrIsEscapedAndCut) {
    // 13 characters and 200 more make 213, which fits the single length byte written below. The
    // newline would split the report in two, and the escape character could change the colours of
    // a terminal.
    const std::string version = "1.0\n\x1B[31mred\\" + std::string(200, 'v');
    WriteFile(cfg, std::string(1, static_cast<char>(version.size())) + version);
    std::string err;
    auto doc = Start(&err);
    EXPECT_EQ(CountLines(err), 1) << err;
    EXPECT_EQ(err.find('\x1B'), std::string::npos) << err;
    // Newline and escape appear as \x0A and \x1B and the backslash is doubled, so text in the file
    // that merely looks like an escape stays distinguishable. The dots before the closing quote
    // mark the cut.
    EXPECT_NE(err.find("\"1.0\\x0A\\x1B[31mred\\\\vvv"), std::string::npos) << err;
    EXPECT_NE(err.find("...\""), std::string::npos) << err;
    EXPECT_LT(err.size(), 300u) << err;
}

TEST_F(SettingsFile, FailedWritesReachTheSinkAndTheLastOneCounts) {
    CVarnoletDoc doc;
    std::vector<std::string> failures;
    ReportOnStderr(doc, [&](const std::string& path, const std::string& reason) {
        failures.push_back(path + "|" + reason);
    });
    WriteFile(dir / "notadir", "x");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.SaveTo(dir / "notadir/picked.cfg"));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(failures.size(), 1u);
    // Checks the start of the entry: the path is passed on as it was given to SaveTo, before the
    // separator and the reason.
    EXPECT_EQ(failures[0].rfind(dir / "notadir/picked.cfg|", 0), 0u) << failures[0];
    EXPECT_NE(failures[0].find("Not a directory"), std::string::npos) << failures[0];
    EXPECT_TRUE(doc.LastWriteFailed());
    EXPECT_TRUE(doc.SaveTo(cfg));
    EXPECT_FALSE(doc.LastWriteFailed()) << "a later write that works clears it";
    // The write that worked must not call the failure callback, so the count stays at one.
    EXPECT_EQ(failures.size(), 1u);
}

// What follows the settings (the calendar folder) hears of each write of the settings file that
// worked, and of no other.
TEST_F(SettingsFile, OnlyAWriteOfTheSettingsFileThatWorkedIsHeardOf) {
    CVarnoletDoc doc;
    int written = 0;
    doc.SetWrittenListener([&] { ++written; });
    doc.m_strCfgPath = cfg;
    EXPECT_TRUE(doc.WriteSettingsFile());
    EXPECT_EQ(written, 1);
    // SaveTo alone does not call the listener here. A listener told of this file would treat a
    // copy the user saved elsewhere as the settings in use.
    EXPECT_TRUE(doc.SaveTo(dir / "picked.cfg"));
    EXPECT_EQ(written, 1) << "a file Save picked is not the settings file";
    WriteFile(dir / "notadir", "x");
    doc.m_strCfgPath = dir / "notadir/varnolet.cfg";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.WriteSettingsFile());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, 1) << "a failed write";
}

// What an interrupted write leaves (the writer's temporary name) goes at the next start; nothing
// else that merely looks like it does.
TEST_F(SettingsFile, StaleTemporaryFilesOfTheWriterAreRemoved) {
    // Removed: Ab3dE9, zz9zzz (the writer's pattern). Kept: names a user may give a copy (backup,
    // 202401), other lengths and characters, other files, folders and links.
    for (const char* name :
         {"varnolet.cfg.Ab3dE9", "varnolet.cfg.zz9zzz", "varnolet.cfg.backup", "varnolet.cfg.202401",
          "varnolet.cfg.bad", "varnolet.cfg.bad.1", "varnolet.cfg.Ab3dE90", "varnolet.cfg.Ab3d",
          "varnolet.cfg.ab-cd1", "other.cfg.Ab3dE9", "varnolet.pending.Qw12Er"}) {
        WriteFile(dir / name, "x");
    }
    // This name and the link's fit the pattern, with six letters and digits after the dot, so they
    // are kept for what they are and not for how they are called.
    fs::create_directory(dir / "varnolet.cfg.DIR123");
    fs::create_symlink(dir / "other.cfg.Ab3dE9", dir / "varnolet.cfg.LNK123");
    EXPECT_EQ(SettingsFileIo::RemoveStaleTemporaries(cfg), 2);
    // The names come sorted by byte, digits before capitals before small letters, and are joined
    // by spaces. A name added above must be put in its sorted place here.
    EXPECT_EQ(
        dir.Listing(),
        "other.cfg.Ab3dE9 varnolet.cfg.202401 varnolet.cfg.Ab3d varnolet.cfg.Ab3dE90 varnolet.cfg.DIR123 "
        "varnolet.cfg.LNK123 varnolet.cfg.ab-cd1 varnolet.cfg.backup varnolet.cfg.bad varnolet.cfg.bad.1 "
        "varnolet.pending.Qw12Er");
    // The leftover of another base name was passed over by the first call and goes only when its
    // own file is named.
    EXPECT_EQ(SettingsFileIo::RemoveStaleTemporaries(dir / "varnolet.pending"), 1);

    // Through a link the writer works beside the file it names, and so does the clean-up.
    TempDir real;
    WriteFile(real / "varnolet.cfg", "settings");
    WriteFile(real / "varnolet.cfg.k9K9k9", "left by a crash");
    fs::remove(cfg);
    fs::create_symlink(real / "varnolet.cfg", cfg);
    // cfg is now a link, so the leftover is looked for in the folder of the real file. Searching
    // beside the link would find nothing and return 0.
    EXPECT_EQ(SettingsFileIo::RemoveStaleTemporaries(cfg), 1);
    EXPECT_EQ(real.Listing(), "varnolet.cfg");
}

TEST(ReadRegularFile, TellsWhatItWouldNotRead) {
    TempDir dir;
    std::string bytes;
    std::string error;
    using SettingsFileIo::ReadResult;
    EXPECT_EQ(SettingsFileIo::ReadRegularFile("/dev/zero", bytes, error), ReadResult::NotRegular);
    EXPECT_EQ(error, "it is a device, not read");
    EXPECT_EQ(SettingsFileIo::ReadRegularFile(dir.Path().string(), bytes, error), ReadResult::NotRegular);
    EXPECT_EQ(SettingsFileIo::ReadRegularFile(dir / "missing", bytes, error), ReadResult::Missing);
    WriteFile(dir / "ten", "0123456789");
    // The bound is inclusive: ten bytes are too many for a limit of 9 and are read with a limit of
    // 10. On refusal bytes is left empty, so a caller cannot take a partial read for the whole
    // file.
    EXPECT_EQ(SettingsFileIo::ReadRegularFile(dir / "ten", bytes, error, 9), ReadResult::TooLarge);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(SettingsFileIo::ReadRegularFile(dir / "ten", bytes, error, 10), ReadResult::Ok);
    EXPECT_EQ(bytes, "0123456789");
    // A file that reports no size (like those under /proc) is still held to the bound.
    EXPECT_EQ(SettingsFileIo::ReadRegularFile("/proc/self/maps", bytes, error, 16), ReadResult::TooLarge);
}

TEST(Printable, EscapesCutsAndKeepsOneLine) {
    // The input with control characters needs its explicit length of 7 because it holds a zero
    // byte in the middle. The last two rows fix the edge: six characters with a bound of 3 give
    // "abc...", while exactly three come back without dots.
    struct Case {
        const char* name;
        std::string in;
        std::size_t max;
        std::string want;
    } cases[] = {
        {"plain text", "1.01", 40, "1.01"},
        {"controls and high bytes", std::string("a\nb\r\0\x7F\xE9", 7), 40, "a\\x0Ab\\x0D\\x00\\x7F\\xE9"},
        {"quote and backslash", "\"\\", 40, "\\\"\\\\"},
        {"cut", "abcdef", 3, "abc..."},
        {"exactly the bound", "abc", 3, "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsFileIo::Printable(c.in, c.max), c.want) << c.name;
    }
}

} // namespace
