#include "StartupMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#ifdef __GLIBC__
#include <fcntl.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#ifdef __GLIBC__
namespace {

struct Segment {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};

std::uintptr_t PageSize() {
    return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
}

// The program's loaded segments that it never writes: its code and its constants. The writable
// one holds the data the loader relocated, the program's own copy, and is left alone.
std::vector<Segment> ReadOnlySegments() {
    std::vector<Segment> segments;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t /*size*/, void* out) {
            const std::uintptr_t page = PageSize();
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0) {
                    continue;
                }
                const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
                static_cast<std::vector<Segment>*>(out)->push_back(
                    {start & ~(page - 1), (start + header.p_memsz + page - 1) & ~(page - 1)});
            }
            return 1; // the first object is the program; the libraries are shared with others
        },
        &segments);
    return segments;
}

// What the pagemap says of each page of the segment; empty when it cannot be read.
std::vector<std::uint64_t> PageEntries(int pagemap, const Segment& segment) {
    const std::uintptr_t page = PageSize();
    std::vector<std::uint64_t> entries((segment.end - segment.start) / page);
    const auto bytes = static_cast<ssize_t>(entries.size() * sizeof(std::uint64_t));
    const auto offset = static_cast<off_t>(segment.start / page * sizeof(std::uint64_t));
    if (pagemap < 0 || pread(pagemap, entries.data(), static_cast<size_t>(bytes), offset) != bytes) {
        return {};
    }
    return entries;
}

constexpr std::uint64_t kPresent = std::uint64_t{1} << 63;
constexpr std::uint64_t kFileOrShared = std::uint64_t{1} << 61;

// A page in memory that is no longer the file's own: a debugger's breakpoint or a probe writes
// into a private copy of its page, which must be kept.
bool ChangedInPlace(std::uint64_t entry) {
    return (entry & kPresent) != 0 && (entry & kFileOrShared) == 0;
}

// The runs of the segment's pages that can go back: all but the changed ones; none when the
// pagemap cannot tell.
std::vector<Segment> GivableRuns(int pagemap, const Segment& segment) {
    const std::vector<std::uint64_t> entries = PageEntries(pagemap, segment);
    const std::uintptr_t page = PageSize();
    std::vector<Segment> runs;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (ChangedInPlace(entries[i])) {
            continue;
        }
        const std::uintptr_t at = segment.start + i * page;
        if (!runs.empty() && runs.back().end == at) {
            runs.back().end += page;
        } else {
            runs.push_back({at, at + page});
        }
    }
    return runs;
}

// On a read of a page that is not in the program's memory, the kernel maps the neighbours the
// file cache holds along with it, up to 64 KiB around it but never past the mapping's ends: the
// clock's few pages here and there would bring most of the segment back. Every other page of it
// is made a mapping of its own by a different read-ahead advice (which only changes how a page
// the file cache has lost is read from the disk), so that a read brings back its own page alone.
void MapEachPageApart(const Segment& segment) {
    const std::uintptr_t page = PageSize();
    for (std::uintptr_t at = segment.start + page; at < segment.end; at += 2 * page) {
        madvise(reinterpret_cast<void*>(at), page, MADV_RANDOM);
    }
}

} // namespace

void ReleaseStartupMemory() {
    malloc_trim(0);
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    for (const Segment& segment : ReadOnlySegments()) {
        const std::vector<Segment> runs = GivableRuns(pagemap, segment);
        for (const Segment& run : runs) {
            madvise(reinterpret_cast<void*>(run.start), run.end - run.start, MADV_DONTNEED);
        }
        if (!runs.empty()) {
            MapEachPageApart(segment);
        }
    }
    if (pagemap >= 0) {
        close(pagemap);
    }
}

long long ResidentProgramBytes() {
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    long long resident = 0;
    for (const Segment& segment : ReadOnlySegments()) {
        for (const std::uint64_t entry : PageEntries(pagemap, segment)) {
            resident += (entry & kPresent) != 0 ? static_cast<long long>(PageSize()) : 0;
        }
    }
    if (pagemap >= 0) {
        close(pagemap);
    }
    return resident;
}

#else

void ReleaseStartupMemory() {}

long long ResidentProgramBytes() {
    return -1;
}

#endif
