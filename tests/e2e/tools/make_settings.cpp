// make_settings OUT [--desktop] [--no-border] [--no-date] [--caption TEXT]
//                   [--reminder EPOCH [--line TEXT]... [--popup] [--beep] [--launch COMMAND]]...
// Writes a settings file of the program's layout: the defaults with the options given.
// --reminder adds an enabled One Time reminder due at EPOCH (seconds since 1970); the options
// after it, up to the next --reminder, belong to it: its message lines, its Pop-Up and Beep
// actions, and a program to launch (COMMAND is the whole command line; no working directory).
#include "CVarnoletDoc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
constexpr const char* kUsage =
    "usage: make_settings OUT [--desktop] [--no-border] [--no-date] [--caption TEXT]\n"
    "                         [--reminder EPOCH [--line TEXT]... [--popup] [--beep] [--launch COMMAND]]...\n";
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    CVarnoletDoc doc;
    CEvent* reminder = nullptr; // the one the reminder options apply to
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--desktop") {
            doc.m_bDeskTop = 1;
        } else if (arg == "--no-border") {
            doc.m_bIconBorder = 0;
        } else if (arg == "--no-date") {
            doc.m_bIconDate = 0;
        } else if (arg == "--caption" && hasValue) {
            doc.m_strBigEventCaption = argv[++i];
        } else if (arg == "--reminder" && hasValue) {
            auto e = std::make_unique<CEvent>();
            e->m_time = CTimeValue(static_cast<std::int32_t>(std::strtol(argv[++i], nullptr, 10)));
            e->m_nFrequency = FREQ_ONETIME;
            e->m_bEnabled = 1;
            reminder = e.get();
            doc.AddEvent(std::move(e));
        } else if (reminder != nullptr && arg == "--line" && hasValue) {
            reminder->m_astrMessage.emplace_back(argv[++i]);
        } else if (reminder != nullptr && arg == "--popup") {
            reminder->m_bPopUp = 1;
        } else if (reminder != nullptr && arg == "--beep") {
            reminder->m_bBeep = 1;
        } else if (reminder != nullptr && arg == "--launch" && hasValue) {
            reminder->m_bLaunch = 1;
            reminder->m_strWorkDir.clear();
            reminder->m_strProgram = argv[++i];
        } else {
            std::fprintf(stderr, "make_settings: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    doc.m_strCfgPath = argv[1];
    const bool ok = doc.WriteSettingsFile();
    doc.m_strCfgPath.clear(); // written once, not again on destruction
    return ok ? 0 : 1;
}
