#include "StartupMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Pages of the program's constants, as the loader maps them from the file; the second one is
// changed in place by a test.
alignas(4096) const unsigned char kConstantPage[4096] = {7};
alignas(4096) const unsigned char kChangedPage[4096] = {7};

unsigned char ReadConstant(const unsigned char* page = kConstantPage) {
    return *static_cast<const volatile unsigned char*>(page);
}

// Sixteen pages of constants on a 64 KiB boundary: as much as the kernel would map at once on
// a read of one of them, when they are all in the file cache.
constexpr std::size_t kPage = 4096;
constexpr std::size_t kBlockPages = 16;
alignas(kPage* kBlockPages) const unsigned char kConstantBlock[kPage * kBlockPages] = {1, 2, 3};

void ReadBlock() {
    for (std::size_t at = 0; at < sizeof kConstantBlock; at += kPage) {
        (void)*static_cast<const volatile unsigned char*>(&kConstantBlock[at]);
    }
}

// How many pages of the block are in the program's memory.
int ResidentBlockPages() {
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    std::uint64_t entries[kBlockPages] = {};
    const auto offset = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(kConstantBlock) / kPage * 8);
    const bool read = pagemap >= 0 && pread(pagemap, entries, sizeof entries, offset) == sizeof entries;
    if (pagemap >= 0) {
        close(pagemap);
    }
    int resident = 0;
    for (const std::uint64_t entry : entries) {
        resident += static_cast<int>(entry >> 63);
    }
    return read ? resident : -1;
}

} // namespace

// The program's own pages leave its memory and the ones it runs come back on their first use.
TEST(StartupMemory, GivesBackTheProgramsPagesAndRunsOn) {
    const long long before = ResidentProgramBytes();
    ASSERT_GT(before, 0);
    ReleaseStartupMemory();
    const long long after = ResidentProgramBytes();
    EXPECT_LT(after, before);
    EXPECT_EQ(ReadConstant(), 7);
    ReleaseStartupMemory(); // a second call finds little and harms nothing
    EXPECT_EQ(ReadConstant(), 7);
}

// A page changed in the program's memory (a debugger's breakpoint is written so) is the
// program's own copy, not the file's: giving it back would undo the change.
TEST(StartupMemory, KeepsAPageChangedInPlace) {
    void* page = const_cast<unsigned char*>(kChangedPage);
    ASSERT_EQ(mprotect(page, sizeof kChangedPage, PROT_READ | PROT_WRITE), 0);
    *static_cast<volatile unsigned char*>(page) = 42;
    ASSERT_EQ(mprotect(page, sizeof kChangedPage, PROT_READ), 0);
    ReadBlock();
    ReleaseStartupMemory();
    EXPECT_EQ(ReadConstant(kChangedPage), 42);
    EXPECT_EQ(ResidentBlockPages(), 0) << "the changed page keeps itself, not the other constants";
}

// A page read after the release comes back alone, not with the neighbours the file cache holds
// too: the clock reads a few pages here and there, and the rest stay out.
TEST(StartupMemory, APageReadLaterComesBackAlone) {
    ASSERT_EQ(sysconf(_SC_PAGESIZE), static_cast<long>(kPage));
    ReadBlock();
    ReleaseStartupMemory();
    ASSERT_EQ(ResidentBlockPages(), 0);
    EXPECT_EQ(*static_cast<const volatile unsigned char*>(&kConstantBlock[2]), 3);
    EXPECT_EQ(ResidentBlockPages(), 1);
    EXPECT_EQ(*static_cast<const volatile unsigned char*>(&kConstantBlock[7 * kPage]), 0);
    EXPECT_EQ(ResidentBlockPages(), 2);
}
