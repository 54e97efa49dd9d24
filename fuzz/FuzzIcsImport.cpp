// Feeds arbitrary bytes to the iCalendar import. Whatever the bytes, reading must not crash, each
// component must come out as a reminder the program can keep or with a reason, and the reminders
// added must be stored and read back whole.
#include "CArchive.h"
#include "CVarnoletDoc.h"
#include "IClock.h"
#include "IcsImport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// A zone of its own for one name, five hours behind UTC; every other name is unknown.
std::optional<std::int64_t> Lookup(const std::string& tzid, const IcsImport::Reading& r) {
    if (tzid != "America/New_York")
        return std::nullopt;
    return CTimeValue::WallSeconds(r.year, r.month, r.day, r.hour, r.minute, r.second) + 5 * 3600;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ManualClock clock(1'800'000'000);
    static ClockScope scope(clock);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::vector<IcsImport::Item> items;
    std::string error;
    const IcsImport::Options options{CTimeValue::GetCurrentTime(), "Europe/Berlin", Lookup};
    if (!IcsImport::Read(bytes, options, items, error)) {
        Check(!error.empty() && items.empty());
        return 0;
    }
    for (const IcsImport::Item& item : items) {
        Check(item.reminder != nullptr || !item.reason.empty());
        if (item.reminder == nullptr)
            continue;
        const CEvent& e = *item.reminder;
        Check(IsKnownFrequency(e.m_nFrequency));
        Check(e.m_nHour >= 0 && e.m_nHour <= 23 && e.m_nMinute >= 0 && e.m_nMinute <= 59);
        Check(e.m_nMonth >= 1 && e.m_nMonth <= 12 && e.m_nDay >= 1 && e.m_nDay <= 31);
        Check(!e.m_astrMessage.empty() && e.m_bPopUp);
    }
    CVarnoletDoc doc;
    const IcsImport::Outcome outcome = IcsImport::Apply(doc, items, false);
    Check(outcome.lines.size() == items.size());
    Check(outcome.added == doc.GetEventCount());

    auto out = CArchive::ForStoring();
    doc.Serialize(out);
    CVarnoletDoc again;
    auto back = CArchive::ForLoading(out.Bytes());
    again.Serialize(back); // a file this program wrote must read whole
    Check(again.GetEventCount() == doc.GetEventCount());
    for (int i = 0; i < doc.GetEventCount(); ++i)
        Check(*again.GetEvent(i) == *doc.GetEvent(i));
    return 0;
}
