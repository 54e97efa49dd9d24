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

// Whether each page of the segment is in memory, and whether it is still the file's own: a
// debugger's breakpoint or a probe writes into a private copy of its page, which must be kept.
struct PageStates {
    long long resident = 0;
    bool allFromFile = true;
};

PageStates StatesOf(int pagemap, const Segment& segment) {
    PageStates states;
    const std::uintptr_t page = PageSize();
    std::vector<std::uint64_t> entries((segment.end - segment.start) / page);
    const auto bytes = static_cast<ssize_t>(entries.size() * sizeof(std::uint64_t));
    const auto offset = static_cast<off_t>(segment.start / page * sizeof(std::uint64_t));
    if (pagemap < 0 || pread(pagemap, entries.data(), static_cast<size_t>(bytes), offset) != bytes) {
        states.allFromFile = false; // unknown: kept
        return states;
    }
    constexpr std::uint64_t kPresent = std::uint64_t{1} << 63;
    constexpr std::uint64_t kFileOrShared = std::uint64_t{1} << 61;
    for (const std::uint64_t entry : entries) {
        if ((entry & kPresent) != 0) {
            ++states.resident;
            states.allFromFile = states.allFromFile && (entry & kFileOrShared) != 0;
        }
    }
    states.resident *= static_cast<long long>(page);
    return states;
}

} // namespace

void ReleaseStartupMemory() {
    malloc_trim(0);
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    for (const Segment& segment : ReadOnlySegments()) {
        if (StatesOf(pagemap, segment).allFromFile) {
            madvise(reinterpret_cast<void*>(segment.start), segment.end - segment.start, MADV_DONTNEED);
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
        resident += StatesOf(pagemap, segment).resident;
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
