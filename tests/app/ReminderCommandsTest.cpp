// The reminder commands of the command line carried out the way main() carries them out, on real
// files in a folder of their own with no copy of the clock running: each row is a command line,
// what it answers (exit status, standard output, standard error, each in full) and the list it
// leaves behind. A refusal leaves the settings file as it was, byte for byte.
#include "ReminderCommands.h"
#include "CEvent.h"
#include "CVarnoletDoc.h"
#include "CommandLine.h"
#include "EnvironmentScope.h"
#include "IClock.h"
#include "ReminderText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Standard output and error written to files while it lives, the way a shell redirects them.
class Captured {
public:
    // Output goes to the files from here until Take() or the destructor. Standard output is
    // redirected first, because m_out is declared before m_err.
    Captured() : m_out(Redirect(STDOUT_FILENO, stdout)), m_err(Redirect(STDERR_FILENO, stderr)) {}
    // Does nothing after Take(), which leaves both saved descriptors at -1. It matters when a test
    // returns before taking its output: later messages must reach the real streams again.
    ~Captured() { Restore(); }
    // A copy would hold the same saved descriptor numbers, and the second Restore() would put back
    // and close descriptors that the first had already closed.
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    // What was written, the streams back where they were.
    std::pair<std::string, std::string> Take() {
        // Restoring comes before reading because it flushes what stdio still buffers into the
        // files. Read first, the text could come back short.
        Restore();
        return {Read(m_out), Read(m_err)};
    }

private:
    // One redirected stream. saved is the duplicate of the original descriptor, and -1 means there
    // is nothing to put back.
    struct Stream {
        int fd = -1;
        std::FILE* file = nullptr;
        int saved = -1;
        QByteArray path;
    };
    // Points fd at a new file and keeps a duplicate of where it led. The process id keeps test
    // programs running side by side apart, and the serial keeps captures within one program apart:
    // the first Captured uses 1 for output and 2 for errors, the next one 3 and 4.
    static Stream Redirect(int fd, std::FILE* file) {
        static int serial = 0;
        Stream s{fd, file, -1,
                 QDir::tempPath().toLocal8Bit() + "/varnolet-captured-" + QByteArray::number(::getpid()) +
                     "-" + QByteArray::number(++serial)};
        // Text buffered before the capture belongs to the old destination. Left in the buffer, it
        // would be flushed into the file and counted as the command's answer.
        std::fflush(file);
        s.saved = ::dup(fd);
        // Close-on-exec covers only this temporary descriptor. The copy dup2 makes on fd does not
        // inherit the flag, so a child process still gets its standard streams.
        const int to = ::open(s.path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(to, fd);
        ::close(to);
        return s;
    }
    // Reads a capture once and deletes its file, so a second call for the same stream gives "<not
    // captured>". That text also stands in for a file that could not be opened, and as it matches
    // no row's expected output the test fails visibly.
    static std::string Read(const Stream& s) {
        QFile f(QString::fromLocal8Bit(s.path));
        const std::string text = f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<not captured>";
        f.remove();
        return text;
    }
    // Can be called repeatedly: a stream is put back only while saved holds a descriptor, and it
    // is reset to -1 afterwards.
    void Restore() {
        // The loop goes over pointers so that the reset of saved lands in the members and not in
        // copies.
        for (Stream* s : {&m_out, &m_err}) {
            if (s->saved >= 0) {
                // Flushed while fd still leads to the file. After the dup2 below, the command's
                // last words would go to the real stream instead.
                std::fflush(s->file);
                ::dup2(s->saved, s->fd);
                ::close(s->saved);
                s->saved = -1;
            }
        }
    }
    Stream m_out;
    Stream m_err;
};

// What one command line gave back. The status stays -1 when no request was run, a value no row
// expects, so a mistyped row cannot pass by accident.
struct Answer {
    int status = -1;
    std::string out;
    std::string err;
};

// A home of its own (settings, profile, lock and socket folders) at a fixed moment: Tuesday
// 1 June 2027, 12:00 in Berlin, the suite's zone.
class ReminderCommandsHome {
public:
    // The environment and the clock are already switched by the initialiser list when the body
    // makes the folders those variables name. The run folder gets its mode explicitly, since the
    // mode mkpath gives depends on the umask and this folder is to be the owner's alone.
    ReminderCommandsHome()
        : m_home("HOME", Dir().toStdString()), m_config("XDG_CONFIG_HOME", (Dir() + "/config").toStdString()),
          m_runtime("XDG_RUNTIME_DIR", (Dir() + "/run").toStdString()), m_clockScope(m_clock) {
        QDir(Dir()).mkpath(QStringLiteral("config"));
        QDir(Dir()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(Dir() + "/run",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Already called from the initialiser list, which works only because m_dir is the first member
    // and so exists before the scopes are built.
    QString Dir() const { return m_dir.path(); }
    // Only the path: the file does not exist until a command or a row's prepare writes it.
    std::string Settings() const { return (Dir() + "/varnolet.cfg").toStdString(); }
    // "@" in a row stands for the folder.
    QString Placed(const char* text) const { return QString::fromUtf8(text).replace('@', Dir()); }

    // Parses the arguments as the program would, with its name in front, and runs the request
    // inside the test process. The settings path is passed separately so that a row can ask for no
    // file at all, or for a folder in place of one.
    Answer Run(const QStringList& arguments, const std::string& settingsPath) const {
        const CommandLine line = ParseCommandLine(QStringList{QStringLiteral("varnolet")} + arguments);
        Answer answer;
        // A line that parses as anything but a reminder request is not run. The parser's reason
        // goes into err, so the failed comparison shows what was wrong with the row.
        if (line.action != CommandAction::Reminders) {
            answer.err = "not a reminder command: " + line.reason.toStdString();
            return answer;
        }
        // Made after parsing and emptied right after the request, so only the request's own output
        // is taken and the test framework's messages go to the real streams.
        Captured captured;
        answer.status = RunReminderRequest(line.reminders, settingsPath);
        std::tie(answer.out, answer.err) = captured.Take();
        return answer;
    }
    Answer Run(const QStringList& arguments) const { return Run(arguments, Settings()); }

private:
    // The order of these members matters. The folder comes first because the scopes after it are
    // built from its path, and m_clock comes before the scope that takes it. Destruction runs
    // backwards, so the clock and the environment are put back before the folder is deleted.
    QTemporaryDir m_dir;
    EnvironmentScope m_home;
    EnvironmentScope m_config;
    EnvironmentScope m_runtime;
    // Rows compare whole texts with dates in them, so the moment has to be fixed. The JSON row
    // shows the sum: 16:00 the same day is four hours or 14,400 seconds later, 1811844000 + 14400
    // = 1811858400.
    ManualClock m_clock{1811844000}; // 2027-06-01 12:00:00 +02:00
    ClockScope m_clockScope;
};

// A missing file gives a marker and not empty bytes. A command that wrongly creates a file, even
// an empty one, is then seen as a change, while missing before and missing after compare equal.
QByteArray FileBytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

// The smallest wave file that plays: 16-bit mono PCM, a few silent samples.
QByteArray SilentWave() {
    // Writes the low byte first, as the wave format wants: le(8000, 4) is 8000 = 0x1F40 and gives
    // 40 1F 00 00.
    const auto le = [](quint32 v, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i)
            b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // 64 bytes are 32 samples of two bytes each, 4 ms at 8000 samples a second.
    constexpr quint32 kSampleBytes = 64;
    const QByteArray samples(kSampleBytes, '\0');
    // The header is 44 bytes, and the RIFF size counts everything after its own first 8: 36 + 64 =
    // 100. The later fields must agree with each other: 8000 samples a second times 2 bytes in one
    // channel is the byte rate of 16000, and 2 is the size of one frame.
    return "RIFF" + le(36 + kSampleBytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
           le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(kSampleBytes, 4) + samples;
}

// The import rows quote the line on which each event begins, 4 and 10, so a line added or removed
// here changes their expected output. The first event can be imported; the second repeats every 2
// days, which the program cannot keep, and is left out.
const char kCalendar[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                         "BEGIN:VEVENT\r\nUID:tea@test\r\nDTSTART:20270602T160000\r\n"
                         "RRULE:FREQ=DAILY\r\nSUMMARY:Tea\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nUID:odd@test\r\nDTSTART:20270602T160000\r\n"
                         "RRULE:FREQ=DAILY;INTERVAL=2\r\nSUMMARY:Every other day\r\nEND:VEVENT\r\n"
                         "END:VCALENDAR\r\n";

// The files the rows name, in the folder: a wave file that plays and one that does not, a
// program and a file that cannot be started, a calendar to import, and a folder.
void MakeFiles(const QString& dir) {
    // The assertion leaves only this lambda: a file that cannot be made is reported by name and
    // the remaining ones are still written.
    const auto write = [&dir](const char* name, const QByteArray& bytes, QFileDevice::Permissions mode) {
        QFile f(dir + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name;
        f.write(bytes);
        f.close();
        f.setPermissions(mode);
    };
    const auto rw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    write("chime.wav", SilentWave(), rw);
    write("text.wav", "not a sound\n", rw);
    // The owner's execute bit is what sets this file apart from not-executable below; whether a
    // program can be started is tested with the pair.
    write("notify", "#!/bin/sh\nexit 0\n", rw | QFileDevice::ExeOwner);
    write("not-executable", "echo hi\n", rw);
    write("tea.ics", kCalendar, rw);
    // Used in three roles: as a program to run, as the target of an export and as the settings
    // file. Each must be refused because it is a directory.
    QDir(dir).mkpath(QStringLiteral("folder"));
}

// Rows are filled in by position. The last two members have defaults, so a row may stop at
// listAfter, but one that needs only prepare must still write out the null for settings before it.
struct Row {
    // Also becomes the name of the test, so it must be unique and made of letters and digits only.
    const char* name;
    std::vector<QStringList> before; // run first, each taken with status 0
    QStringList arguments;           // "@" is the folder
    // In these rows 0 is a request carried out, 2 a request refused for what it asks, and 1 one
    // that fails for want of a running clock or a usable settings file.
    int status;
    // Compared to the last character, after "@" has been replaced by the folder.
    const char* out;
    const char* err; // ending in '*': this much, then the rest of one line
    // --list after the command; null: the settings file is byte for byte what it was before.
    const char* listAfter;
    // Instead of the settings file of the folder: "" for none (no home), or another name in it.
    const char* settings = nullptr;
    // Makes the settings file before the row runs.
    std::function<void(const std::string& settingsPath)> prepare = {};
};

// A failing row is named by its command line, not its bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << "varnolet " << row.arguments.join(' ').left(80).toStdString();
}

// At the fixed noon 16:00 is still ahead, so the next time is the same day. A row with 07:30 gets
// the following day, Jun 2, as that hour has passed.
const QStringList kTea{"--add", "daily 16:00", "--message", "Tea"};
// The fixed day is a Tuesday, so the next Monday is six days on, Jun 7.
const QStringList kStandUp{"--add", "weekly Monday 09:30", "--message", "Stand-up", "--beep"};
// The runs of blanks are the column padding of --list and are compared too. An added, a re-enabled
// and an imported reminder must all give this same line.
const char kTeaListed[] =
    " 1  on   daily 16:00            next Tue Jun 1 2027 16:00  popup                Tea\n";
const char kBothListed[] =
    " 1  on   daily 16:00            next Tue Jun 1 2027 16:00  popup                Tea\n"
    " 2  on   weekly Monday 09:30    next Mon Jun 7 2027 09:30  popup,beep           Stand-up\n";

// The bytes of a settings file that ends inside its fields.
void WriteDamagedFile(const std::string& path) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, "\x041" would be a single character and not the byte 4 followed by "1".
    f.write(QByteArray("\x04"
                       "1.01garbage"));
}

// Shared by the rows that add and that list, as both must refuse a damaged file in the same words.
const char kDamagedSaid[] =
    "varnolet: cannot open @/varnolet.cfg: damaged (unexpected end of file at byte 6); nothing changed\n";

// A settings file with as many reminders as it can count.
void WriteFullList(const std::string& path) {
    // Built through the document class and not by running --add 32,767 times, which would load and
    // save the file each time. One reminder is parsed and then cloned, so the document gets a
    // separate object for each entry.
    CVarnoletDoc doc;
    auto tea = std::make_unique<CEvent>();
    std::string reason;
    ASSERT_TRUE(ReminderText::ParseWhen("daily 16:00", *tea, reason)) << reason;
    tea->m_astrMessage = {"Tea"};
    tea->m_bPopUp = 1;
    tea->m_bEnabled = 1;
    for (int i = 0; i < CVarnoletDoc::kMaxEvents; ++i)
        doc.AddEvent(tea->Clone());
    // Runs before the row's bytes are noted, so the refused --add is compared with this full file.
    ASSERT_TRUE(doc.SaveTo(path));
}

// The table is made without any ReminderCommandsHome at hand, hence "@" for a folder not known
// yet. Rows keep bare pointers for their texts, so these must be literals or the constants above;
// the local strings are safe to use only in the arguments, where QString copies them.
std::vector<Row> Rows() {
    // One byte more than the 65,535 the settings file can keep for a message.
    const std::string longLine(65536, 'x');
    QStringList tooLongToHandOver{"--add", "daily 07:30"};
    // Twenty messages of 60,000 characters: each is below the 65,535 limit, but the 1,200,000
    // together are too long to hand over. The row expects that refusal although no copy is
    // running.
    for (int i = 0; i < 20; ++i)
        tooLongToHandOver << "--message" << QString(60000, 'y');
    // Two rules run through the rows. --force lets through a wave file or program that is missing,
    // with a warning on standard error, but not one that is there and cannot be played or started.
    // Input is also judged before the settings file is needed: with no settings path a good --add
    // gives status 1, while a bad time still gives 2 and its message.
    return {
        // What is taken, and what it says.
        {"AddToANewFile",
         {},
         kTea,
         0,
         "added reminder 1: daily 16:00, next Tue Jun 1 2027 16:00\n",
         "",
         kTeaListed},
        {"AddToTheEnd",
         {kTea},
         kStandUp,
         0,
         "added reminder 2: weekly Monday 09:30, next Mon Jun 7 2027 09:30\n",
         "",
         kBothListed},
        {"AddAWaveFileThatPlaysAndAProgramThatStarts",
         {},
         {"--add", "once Jun 2 08:00", "--no-popup", "--wav", "@/chime.wav", "--run", "@/notify --now"},
         0,
         "added reminder 1: once Jun 2 08:00, next Wed Jun 2 2027 08:00\n",
         "",
         " 1  on   once Jun 2 08:00       next Wed Jun 2 2027 08:00  wav,run              \n"},
        {"ForceTakesAMissingWaveFileAndProgramAndSaysSo",
         {},
         {"--add", "daily 07:30", "--message", "x", "--wav", "@/missing.wav", "--run", "no-such-program",
          "--force"},
         0,
         "added reminder 1: daily 07:30, next Wed Jun 2 2027 07:30\n",
         "varnolet: added all the same (--force): the wave file @/missing.wav does not exist; the program "
         "no-such-program is not on PATH\n",
         " 1  on   daily 07:30            next Wed Jun 2 2027 07:30  popup,wav,run        x\n"},
        {"DisableThenEnableFromNow",
         {kTea, {"--disable", "1"}},
         {"--enable", "1"},
         0,
         "enabled reminder 1 (daily 16:00), next Tue Jun 1 2027 16:00\n",
         "",
         kTeaListed},
        {"EnableOneThatIsOn",
         {kTea},
         {"--enable", "1"},
         0,
         "reminder 1 (daily 16:00) is already enabled, next Tue Jun 1 2027 16:00\n",
         "",
         kTeaListed},
        {"Disable",
         {kTea},
         {"--disable", "1"},
         0,
         "disabled reminder 1 (daily 16:00)\n",
         "",
         " 1  off  daily 16:00            next Tue Jun 1 2027 16:00  popup                Tea\n"},
        {"RemoveRenumbersTheRest",
         {kTea, kStandUp},
         {"--remove", "1"},
         0,
         "removed reminder 1 (daily 16:00)\n",
         "",
         " 1  on   weekly Monday 09:30    next Mon Jun 7 2027 09:30  popup,beep           Stand-up\n"},
        {"ImportAddsWhatItCanAndListsWhatItLeavesOut",
         {},
         {"--import-ics", "@/tea.ics"},
         0,
         "added reminder 1: daily 16:00, next Tue Jun 1 2027 16:00: line 4 \"Tea\"\n"
         "left out line 10 \"Every other day\": it repeats every 2 DAILY periods (INTERVAL): the program "
         "repeats every one\n"
         "added 1, 0 already there, 1 left out\n",
         "",
         kTeaListed},
        {"ImportAgainFindsWhatIsThere",
         {{"--import-ics", "@/tea.ics"}},
         {"--import-ics", "@/tea.ics"},
         0,
         "already there as reminder 1: line 4 \"Tea\"\n"
         "left out line 10 \"Every other day\": it repeats every 2 DAILY periods (INTERVAL): the program "
         "repeats every one\n"
         "added 0, 1 already there, 1 left out\n",
         "",
         kTeaListed},
        {"ImportDryRunWritesNothing",
         {},
         {"--import-ics", "@/tea.ics", "--dry-run"},
         0,
         "would add reminder 1: daily 16:00, next Tue Jun 1 2027 16:00: line 4 \"Tea\"\n"
         "left out line 10 \"Every other day\": it repeats every 2 DAILY periods (INTERVAL): the program "
         "repeats every one\n"
         "would add 1, 0 already there, 1 left out (nothing written)\n",
         "",
         nullptr},

        {"ListNone", {}, {"--list"}, 0, "no reminders\n", "", nullptr},
        {"ListAsJson",
         {kTea},
         {"--list", "--json"},
         0,
         "[\n    {\n        \"actions\": [\n            \"popup\"\n        ],\n        \"enabled\": true,\n"
         "        \"frequency\": \"daily\",\n        \"message\": [\n            \"Tea\"\n        ],\n"
         "        \"next\": \"2027-06-01T16:00:00+02:00\",\n        \"next_epoch\": 1811858400,\n"
         "        \"number\": 1,\n        \"when\": \"daily 16:00\"\n    }\n]\n",
         "",
         nullptr},
        {"AgendaOfADay",
         {kTea},
         {"--agenda", "1"},
         0,
         "Tue Jun 1 2027 12:00        Big Event: Varnolet Startup\n"
         "Tue Jun 1 2027 16:00  #1    Tea\n",
         "",
         nullptr},

        // Bad values: one line, status 2, nothing written.
        {"AnHourPastTheDay",
         {kTea},
         {"--add", "daily 24:00", "--message", "x"},
         2,
         "",
         "varnolet: cannot read the time \"daily 24:00\": want \"daily HH:MM\"\n",
         nullptr},
        {"ADayNoYearHas",
         {kTea},
         {"--add", "yearly Feb 30 08:00", "--message", "x"},
         2,
         "",
         "varnolet: cannot read the time \"yearly Feb 30 08:00\": February has no day 30\n",
         nullptr},
        {"APopUpWithoutItsText",
         {kTea},
         {"--add", "daily 07:30"},
         2,
         "",
         "varnolet: a pop-up reminder needs its text: --message TEXT\n",
         nullptr},
        {"AnEmptyMessage",
         {kTea},
         {"--add", "daily 07:30", "--message", ""},
         2,
         "",
         "varnolet: --message takes the pop-up's text, not an empty one\n",
         nullptr},
        {"AReminderThatDoesNothing",
         {kTea},
         {"--add", "daily 07:30", "--no-popup"},
         2,
         "",
         "varnolet: the reminder would do nothing: give it a pop-up, --beep, --wav or --run\n",
         nullptr},
        {"TextTheFileCannotKeep",
         {kTea},
         {"--add", "daily 07:30", "--message", "Tea \xe4\xb8\xad"},
         2,
         "",
         "varnolet: the message has characters the settings file cannot keep: \xe4\xb8\xad\n",
         nullptr},

        // The limits of the file.
        {"AMessageLineLongerThanTheFileKeeps",
         {kTea},
         {"--add", "daily 07:30", "--message", longLine.c_str()},
         2,
         "",
         "varnolet: the message is too long: 65,536 bytes, and the settings file keeps at most 65,535\n",
         nullptr},

        {"AFullListTakesNoMore",
         {},
         kStandUp,
         2,
         "",
         "varnolet: the list is full: the settings file keeps at most 32,767 reminders; nothing added\n",
         nullptr,
         nullptr,
         WriteFullList},
        {"AChangeTooLongToHandToARunningCopy",
         {kTea},
         tooLongToHandOver,
         2,
         "",
         "varnolet: the change is too long to hand to a running Varnolet: *",
         nullptr},

        // Files and programs that are not there, or not what they should be.
        {"AMissingWaveFile",
         {kTea},
         {"--add", "daily 07:30", "--message", "x", "--wav", "@/missing.wav"},
         2,
         "",
         "varnolet: the wave file @/missing.wav does not exist (--force adds the reminder all the same)\n",
         nullptr},
        {"AProgramNotOnPath",
         {kTea},
         {"--add", "daily 07:30", "--message", "x", "--run", "no-such-program -v"},
         2,
         "",
         "varnolet: the program no-such-program is not on PATH (--force adds the reminder all the same)\n",
         nullptr},
        {"AMissingProgramByItsPath",
         {kTea},
         {"--add", "daily 07:30", "--message", "x", "--run", "@/nowhere"},
         2,
         "",
         "varnolet: the program @/nowhere does not exist (--force adds the reminder all the same)\n",
         nullptr},
        {"AWaveFileThatDoesNotPlayEvenWithForce",
         {kTea},
         {"--add", "daily 07:30", "--message", "x", "--wav", "@/text.wav", "--force"},
         2,
         "",
         "varnolet: cannot play the wave file @/text.wav: *",
         nullptr},
        {"AFileThatIsNoProgramEvenWithForce",
         {kTea},
         {"--add", "daily 07:30", "--message", "x", "--run", "@/not-executable", "--force"},
         2,
         "",
         "varnolet: the program @/not-executable cannot be started: it is not an executable file\n",
         nullptr},
        {"AFolderIsNoProgram",
         {kTea},
         {"--add", "daily 07:30", "--message", "x", "--run", "@/folder"},
         2,
         "",
         "varnolet: the program @/folder cannot be started: it is not an executable file\n",
         nullptr},
        {"UnbalancedQuotes",
         {kTea},
         {"--add", "daily 07:30", "--message", "x", "--run", "echo 'half"},
         2,
         "",
         "varnolet: --run takes a command line with balanced quotes, not 'echo 'half'\n",
         nullptr},
        {"ACalendarThatIsNotThere",
         {kTea},
         {"--import-ics", "@/none.ics"},
         2,
         "",
         "varnolet: cannot read @/none.ics: No such file or directory\n",
         nullptr},
        {"AnExportToAFolder",
         {kTea},
         {"--export-ics", "@/folder"},
         2,
         "",
         "varnolet: cannot write @/folder: it is a directory, not written\n",
         nullptr},

        // Reminders that are not there.
        {"RemoveOneThatIsNotThere",
         {kTea},
         {"--remove", "2"},
         2,
         "",
         "varnolet: there is no reminder 2: the list has 1\n",
         nullptr},
        {"EnableInAnEmptyList",
         {},
         {"--enable", "1"},
         2,
         "",
         "varnolet: there is no reminder 1: the list has 0\n",
         nullptr},

        // What only a running clock can do, and a settings file that cannot be read.
        {"SnoozeWithNoClockRunning",
         {kTea},
         {"--snooze", "10"},
         1,
         "",
         "varnolet: no Varnolet runs for @/varnolet.cfg, so no pop-up is shown; nothing to snooze\n",
         nullptr},
        {"ADamagedSettingsFileIsNotChanged",
         {},
         kTea,
         1,
         "",
         kDamagedSaid,
         nullptr,
         nullptr,
         WriteDamagedFile},
        {"ADamagedSettingsFileIsNotListed",
         {},
         {"--list"},
         1,
         "",
         kDamagedSaid,
         nullptr,
         nullptr,
         WriteDamagedFile},
        {"ASettingsFileThatIsAFolder",
         {},
         {"--list"},
         1,
         "",
         "varnolet: cannot open @/folder (it is a directory, not read)\n",
         nullptr,
         "folder"},
        {"AChangeToASettingsFileThatIsAFolder",
         {},
         kTea,
         1,
         "",
         "varnolet: cannot open @/folder (it is a directory, not read)\n",
         nullptr,
         "folder"},
        {"NoSettingsFileChangesNothing", {}, kTea, 1, "", "", nullptr, ""},
        {"NoSettingsFileStillTellsBadInput",
         {},
         {"--add", "daily 25:00", "--message", "x"},
         2,
         "",
         "varnolet: cannot read the time \"daily 25:00\": want \"daily HH:MM\"\n",
         nullptr,
         ""},
    };
}

// Empty on purpose of its shape: the home is a local of the test body, so every row starts in a
// new folder with no settings file.
class ReminderCommandsTable : public testing::TestWithParam<Row> {};

// Order matters here: make the home and its files, run the earlier commands, damage or fill the
// file if the row asks, note its bytes, then run the command under test and compare.
TEST_P(ReminderCommandsTable, AnswersAndLeaves) {
    const Row& row = GetParam();
    ReminderCommandsHome home;
    MakeFiles(home.Dir());
    // Goes through UTF-8 both ways, so the row with a character outside the file's range reaches
    // the parser unchanged.
    const auto placed = [&home](const QStringList& arguments) {
        QStringList out;
        for (const QString& a : arguments)
            out << home.Placed(a.toUtf8().constData());
        return out;
    };
    // These run on the home's own settings file, even in a row that names another. A failure ends
    // the test, since the comparisons below would then tell nothing about the command itself.
    for (const QStringList& before : row.before) {
        const Answer a = home.Run(placed(before));
        ASSERT_EQ(a.status, 0) << before.join(' ').toStdString() << ": " << a.err;
    }
    // Null means the home's file, "" an empty path, and "folder" becomes the folder's path plus
    // "/folder". The null test has to come first, because the second one reads through the
    // pointer.
    const std::string settings = row.settings == nullptr ? home.Settings()
                                 : *row.settings == '\0' ? std::string()
                                                         : (home.Dir() + '/' + row.settings).toStdString();
    if (row.prepare)
        row.prepare(home.Settings());
    // Taken after the earlier commands and prepare, so only the command under test can make a
    // difference. It is the home's file even when the row uses another path, which shows that
    // nothing was written there instead.
    const QByteArray bytesBefore = FileBytes(home.Settings());

    const Answer answer = home.Run(placed(row.arguments), settings);
    // These checks do not stop the test, so a failing row shows its status, both outputs and the
    // list together.
    EXPECT_EQ(answer.status, row.status);
    EXPECT_EQ(answer.out, home.Placed(row.out).toStdString());
    const std::string err = home.Placed(row.err).toStdString();
    // The empty case is tested first because back() needs a character. With a trailing '*' only
    // the part before it is compared; an answer shorter than that is compared whole and fails. The
    // count of newlines then holds the open-ended rest to one line.
    if (!err.empty() && err.back() == '*') {
        // The rest is not the row's to spell out: the sound library's own words, a byte count.
        EXPECT_EQ(answer.err.substr(0, err.size() - 1), err.substr(0, err.size() - 1)) << answer.err;
        EXPECT_EQ(std::count(answer.err.begin(), answer.err.end(), '\n'), 1) << answer.err;
    } else {
        EXPECT_EQ(answer.err, err);
    }
    if (row.listAfter == nullptr) {
        EXPECT_EQ(FileBytes(home.Settings()), bytesBefore) << "the settings file is as it was";
    } else {
        // Read back through a separate run, so the list comes from what was saved to the file and
        // not from anything the command kept in memory.
        const Answer list = home.Run({QStringLiteral("--list")});
        EXPECT_EQ(list.status, 0) << list.err;
        // Compared as written, without replacing "@", so an expected list cannot contain the
        // folder's path.
        EXPECT_EQ(list.out, row.listAfter);
    }
}

// Names each test after its row instead of its index, so a failure or a filter can point to a row
// by name and stays right when rows are inserted.
INSTANTIATE_TEST_SUITE_P(Requests, ReminderCommandsTable, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

} // namespace
