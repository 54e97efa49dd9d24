#include "StartupMemory.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <sys/mman.h>

namespace {

// A page of the program's constants, as the loader maps it from the file.
alignas(4096) const unsigned char kConstantPage[4096] = {7};

unsigned char ReadConstant() {
    return *static_cast<const volatile unsigned char*>(&kConstantPage[0]);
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
    void* page = const_cast<unsigned char*>(kConstantPage);
    ASSERT_EQ(mprotect(page, sizeof kConstantPage, PROT_READ | PROT_WRITE), 0);
    *static_cast<volatile unsigned char*>(page) = 42;
    ASSERT_EQ(mprotect(page, sizeof kConstantPage, PROT_READ), 0);
    ReleaseStartupMemory();
    EXPECT_EQ(ReadConstant(), 42);
}
