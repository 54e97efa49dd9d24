// Writes a few settings files into a directory, as the fuzzer's seed corpus: the defaults, a
// document with reminders of every frequency, and one with long strings.
#include "CArchive.h"
#include "CVarnoletDoc.h"
#include "IClock.h"

#include <cstdio>
#include <string>

namespace {

// Stores the document into an in-memory archive first, then copies its bytes to the file in one
// go. Serialize is one non-const method for both directions, so the const reference has to be
// cast.
bool Write(const std::string& path, const CVarnoletDoc& doc) {
    auto ar = CArchive::ForStoring();
    const_cast<CVarnoletDoc&>(doc).Serialize(ar);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(ar.Bytes().data(), 1, ar.Bytes().size(), f) == ar.Bytes().size();
    // The file is closed even after a short write, because fclose comes first in the expression.
    // Its own result counts too, since buffered bytes may fail only then.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-dir\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // The same fixed moment as in the fuzz target, set before any document or event is built, so
    // that whatever reads the clock sees one time in every run.
    ManualClock clock(1'700'000'000);
    ClockScope scope(clock);

    CVarnoletDoc defaults;
    CVarnoletDoc reminders;
    for (std::int16_t f = 0; f <= 5; ++f) {
        auto e = std::make_unique<CEvent>();
        e->m_nFrequency = f;
        e->m_nDay = static_cast<std::int16_t>(f + 1);
        e->m_nHour = 8;
        e->m_bEnabled = 1;
        e->m_strProgram = "xterm";
        e->m_astrMessage = {"a", ""};
        reminders.AddEvent(std::move(e));
    }
    CVarnoletDoc longStrings;
    longStrings.m_strBigEventCaption = std::string(300, 'c');
    auto e = std::make_unique<CEvent>();
    e->m_strWavFile = std::string(254, 'w');
    e->m_astrMessage = {std::string(255, 'm')};
    longStrings.AddEvent(std::move(e));

    const bool ok = Write(dir + "/defaults.cfg", defaults) && Write(dir + "/reminders.cfg", reminders) &&
                    Write(dir + "/long-strings.cfg", longStrings);
    if (!ok) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
