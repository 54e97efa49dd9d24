// make_demo_settings OUT [--desktop] BIGEVENT REMINDER
// A settings file for the README's pictures: the caption "Our Wedding", the Big Event at
// BIGEVENT and one one-time pop-up reminder at REMINDER (both "YYYY-MM-DD HH:MM", local time).
#include "CVarnoletDoc.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {
bool ParseMoment(const char* text, int& y, int& mo, int& d, int& h, int& mi) {
    return std::sscanf(text, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi) == 5;
}
} // namespace

int main(int argc, char** argv) {
    const bool desktop = argc == 5 && std::strcmp(argv[2], "--desktop") == 0;
    const int first = desktop ? 3 : 2;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    int ry = 0, rmo = 0, rd = 0, rh = 0, rmi = 0;
    if (argc != first + 2 || !ParseMoment(argv[first], y, mo, d, h, mi) ||
        !ParseMoment(argv[first + 1], ry, rmo, rd, rh, rmi)) {
        std::fputs("usage: make_demo_settings OUT [--desktop] 'YYYY-MM-DD HH:MM' 'YYYY-MM-DD HH:MM'\n",
                   stderr);
        return 2;
    }
    CVarnoletDoc doc;
    doc.m_bDeskTop = desktop;
    doc.m_strBigEventCaption = "Our Wedding";
    doc.m_timeBigEvent = CTimeValue(y, mo, d, h, mi, 0);
    auto reminder = std::make_unique<CEvent>();
    reminder->m_nFrequency = FREQ_ONETIME;
    reminder->m_nMonth = static_cast<std::int16_t>(rmo);
    reminder->m_nDay = static_cast<std::int16_t>(rd);
    reminder->m_nHour = static_cast<std::int16_t>(rh);
    reminder->m_nMinute = static_cast<std::int16_t>(rmi);
    reminder->m_time = CTimeValue(ry, rmo, rd, rh, rmi, 0);
    reminder->m_bEnabled = true;
    reminder->m_bPopUp = true;
    reminder->m_astrMessage = {"Anniversary dinner at eight", "Table booked at the Lantern"};
    doc.AddEvent(std::move(reminder));
    doc.m_strCfgPath = argv[1];
    const bool ok = doc.WriteSettingsFile();
    return ok ? 0 : 1;
}
