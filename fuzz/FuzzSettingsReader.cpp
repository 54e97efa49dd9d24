// Feeds arbitrary bytes to the settings document's loading path. Whatever the bytes, reading must
// not crash, and the document that results must write a file that reads back to the same bytes.
#include "CArchive.h"
#include "CVarnoletDoc.h"
#include "IClock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ManualClock clock(1'700'000'000);
    static ClockScope scope(clock);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    CVarnoletDoc doc;
    auto in = CArchive::ForLoading(bytes);
    try {
        doc.Serialize(in);
    } catch (const CArchiveException&) {
        // A damaged file: the document keeps what was read whole.
    }
    auto out = CArchive::ForStoring();
    doc.Serialize(out);

    CVarnoletDoc again;
    auto back = CArchive::ForLoading(out.Bytes());
    again.Serialize(back); // a file this program wrote must read whole
    auto out2 = CArchive::ForStoring();
    again.Serialize(out2);
    if (out2.Bytes() != out.Bytes()) {
        std::abort();
    }
    for (int i = 0; i < again.GetEventCount(); ++i) {
        CEvent* e = again.GetEvent(i);
        e->IsDue();
        e->ComputeNext();
    }
    return 0;
}
