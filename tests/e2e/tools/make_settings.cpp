// make_settings OUT [--desktop] [--no-border] [--no-date] [--caption TEXT] [--big-event EPOCH]
//                   [--icon-font FACE HEIGHT WEIGHT] [--icon-colors TEXT BACK BORDER] [REMINDER]...
//   REMINDER: --reminder EPOCH [--line TEXT]... [--popup] [--beep] [--wave FILE]
//             [--launch COMMAND] [--workdir DIR] [--disabled]
//             [--frequency onetime|daily|weekly|monthly|yearly] [--month N] [--day N]
//             [--hour N] [--minute N]
// make_settings --dump FILE
// make_settings --dump-big-event FILE
// Writes a settings file of the program's layout: the defaults with the options given.
// --icon-font sets the icon font's face, height (negative: the characters' height in pixels) and
// weight (400 normal, 700 bold); --icon-colors the icon's colours as RRGGBB.
// --reminder adds an enabled One Time reminder due at EPOCH (seconds since 1970); the options
// after it, up to the next --reminder, belong to it: its message lines, its Pop-Up, Beep and
// Play .WAV actions, a program to launch (COMMAND is the whole command line; --workdir sets the
// directory prefix separately), its frequency and the stored month, day (a weekday 1 = Sunday for
// weekly ones), hour and minute that its next occurrences are computed from.
// --dump reads FILE as the program would and prints it: "reminders N", then one line per
// reminder. Exit status 1 when the file cannot be read whole (nothing is written or moved).
// --dump-big-event prints the Big Event the same way: "bigevent time=N local=... caption=[...]".
#include "CVarnoletDoc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
constexpr const char* kUsage =
    "usage: make_settings OUT [--desktop] [--no-border] [--no-date] [--caption TEXT] [--big-event EPOCH]\n"
    "         [--icon-font FACE HEIGHT WEIGHT] [--icon-colors TEXT BACK BORDER]\n"
    "         [--reminder EPOCH [--line TEXT]... [--popup] [--beep] [--wave FILE] [--launch COMMAND]\n"
    "          [--workdir DIR] [--disabled] [--frequency onetime|daily|weekly|monthly|yearly]\n"
    "          [--month N] [--day N] [--hour N] [--minute N]]...\n"
    "       make_settings --dump FILE\n"
    "       make_settings --dump-big-event FILE\n";

constexpr const char* kFrequencies[] = {"onetime", "daily", "weekly", "monthly", "yearly"};

bool ParseFrequency(const std::string& name, Frequency& out) {
    for (int f = 0; f < kFrequencyCount; ++f) {
        if (name == kFrequencies[f]) {
            out = FrequencyOfWord(f);
            return true;
        }
    }
    return false;
}

// RRGGBB as the settings file keeps a colour: 0x00BBGGRR.
COLORREF Color(const char* text) {
    const unsigned long rgb = std::strtoul(text, nullptr, 16);
    return RGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
               static_cast<std::uint8_t>(rgb));
}

std::int16_t Small(const char* text) {
    return static_cast<std::int16_t>(std::strtol(text, nullptr, 10));
}

// One line per reminder, fields in a fixed order, so that tests can grep and compare.
int Dump(const char* path) {
    CVarnoletDoc doc;
    doc.SetReportSink(
        [](const Report& report) { std::fprintf(stderr, "make_settings: %s\n", report.line.c_str()); });
    if (!doc.LoadFrom(path)) {
        return 1; // said why on stderr
    }
    std::printf("reminders %d\n", doc.GetEventCount());
    for (int i = 0; i < doc.GetEventCount(); ++i) {
        const CEvent& e = *doc.GetEvent(i);
        const char* freq =
            IsKnownFrequency(e.m_nFrequency) ? kFrequencies[FrequencyWord(e.m_nFrequency)] : "unknown";
        std::string lines;
        for (const std::string& line : e.m_astrMessage) {
            lines += (lines.empty() ? "" : "|") + line;
        }
        std::printf("%d freq=%s enabled=%d popup=%d beep=%d wave=%d launch=%d time=%lld local=%s "
                    "month=%d day=%d hour=%d minute=%d wavefile=[%s] workdir=[%s] program=[%s] lines=[%s]\n",
                    i, freq, e.m_bEnabled, e.m_bPopUp, e.m_bBeep, e.m_bPlayWav, e.m_bLaunch,
                    static_cast<long long>(e.m_time.GetTime()), e.m_time.Format("%Y-%m-%d %H:%M:%S").c_str(),
                    e.m_nMonth, e.m_nDay, e.m_nHour, e.m_nMinute, e.m_strWavFile.c_str(),
                    e.m_strWorkDir.c_str(), e.m_strProgram.c_str(), lines.c_str());
    }
    return 0;
}

int DumpBigEvent(const char* path) {
    CVarnoletDoc doc;
    if (!doc.LoadFrom(path)) {
        return 1;
    }
    std::printf("bigevent time=%lld local=%s caption=[%s]\n",
                static_cast<long long>(doc.m_timeBigEvent.GetTime()),
                doc.m_timeBigEvent.Format("%Y-%m-%d %H:%M:%S").c_str(), doc.m_strBigEventCaption.c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--dump") == 0) {
        if (argc != 3) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return Dump(argv[2]);
    }
    if (std::strcmp(argv[1], "--dump-big-event") == 0) {
        if (argc != 3) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return DumpBigEvent(argv[2]);
    }
    CVarnoletDoc doc;
    CEvent* reminder = nullptr; // the one the reminder options apply to
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--desktop") {
            doc.m_bDeskTop = true;
        } else if (arg == "--no-border") {
            doc.m_bIconBorder = false;
        } else if (arg == "--no-date") {
            doc.m_bIconDate = false;
        } else if (arg == "--icon-font" && i + 3 < argc) {
            LOGFONT& font = *doc.GetLogFont(FONT_ICON);
            std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", argv[++i]);
            font.lfHeight = Small(argv[++i]);
            font.lfWeight = Small(argv[++i]);
        } else if (arg == "--icon-colors" && i + 3 < argc) {
            doc.SetIconTextColor(Color(argv[++i]));
            doc.SetIconBackColor(Color(argv[++i]));
            doc.SetIconBorderColor(Color(argv[++i]));
        } else if (arg == "--caption" && hasValue) {
            doc.m_strBigEventCaption = argv[++i];
        } else if (arg == "--big-event" && hasValue) {
            doc.m_timeBigEvent = CTimeValue(std::strtoll(argv[++i], nullptr, 10));
        } else if (arg == "--reminder" && hasValue) {
            auto e = std::make_unique<CEvent>();
            e->m_time = CTimeValue(std::strtoll(argv[++i], nullptr, 10));
            e->m_nFrequency = FREQ_ONETIME;
            e->m_bEnabled = true;
            reminder = e.get();
            doc.AddEvent(std::move(e));
        } else if (reminder != nullptr && arg == "--line" && hasValue) {
            reminder->m_astrMessage.emplace_back(argv[++i]);
        } else if (reminder != nullptr && arg == "--popup") {
            reminder->m_bPopUp = true;
        } else if (reminder != nullptr && arg == "--beep") {
            reminder->m_bBeep = true;
        } else if (reminder != nullptr && arg == "--wave" && hasValue) {
            reminder->m_bPlayWav = true;
            reminder->m_strWavFile = argv[++i];
        } else if (reminder != nullptr && arg == "--launch" && hasValue) {
            reminder->m_bLaunch = true;
            reminder->m_strWorkDir.clear();
            reminder->m_strProgram = argv[++i];
        } else if (reminder != nullptr && arg == "--workdir" && hasValue) {
            reminder->m_strWorkDir = argv[++i];
        } else if (reminder != nullptr && arg == "--disabled") {
            reminder->m_bEnabled = false;
        } else if (reminder != nullptr && arg == "--frequency" && hasValue &&
                   ParseFrequency(argv[i + 1], reminder->m_nFrequency)) {
            ++i;
        } else if (reminder != nullptr && arg == "--month" && hasValue) {
            reminder->m_nMonth = Small(argv[++i]);
        } else if (reminder != nullptr && arg == "--day" && hasValue) {
            reminder->m_nDay = Small(argv[++i]);
        } else if (reminder != nullptr && arg == "--hour" && hasValue) {
            reminder->m_nHour = Small(argv[++i]);
        } else if (reminder != nullptr && arg == "--minute" && hasValue) {
            reminder->m_nMinute = Small(argv[++i]);
        } else {
            std::fprintf(stderr, "make_settings: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    doc.m_strCfgPath = argv[1];
    const bool ok = doc.WriteSettingsFile();
    return ok ? 0 : 1;
}
