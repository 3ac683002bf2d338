// GetVersion from the machine profile, SetErrorMode, and the Windows directories.
#include "pc/machine.h"

#include <cstring>
#include <gtest/gtest.h>
#include <windows.h>

// Checks the version word, the error mode and the two directory calls. The version comes from
// whichever machine is in scope, so each case installs its own machine. The error mode outlives a
// call, so its test puts back the value it found.
TEST(SystemServices, VersionFollowsTheMachineProfile)
{
    struct Case {
        char const* version;
        // The low word has the major version in its low byte and the minor above it: 3.10 gives
        // 0x0A03. The high word holds the DOS version, 0x0616 for 6.22.
        DWORD expected;
    } const cases[] = { { "3.10", 0x06160A03 }, { "3.00", 0x06160003 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.version);
        pc::Profile profile;
        profile.windows_version = c.version;
        pc::Machine machine(profile, {});
        pc::MachineScope scope(machine);
        DWORD v = GetVersion();
        EXPECT_EQ(v, c.expected);
        EXPECT_EQ(LOBYTE(LOWORD(v)), 3);
    }
    // With no MachineScope left, the answer is 3.10.
    EXPECT_EQ(LOWORD(GetVersion()), 0x0A03);
}

TEST(SystemServices, SetErrorModeReturnsThePreviousMode)
{
    UINT first = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(0), SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(first), 0);
}

TEST(SystemServices, DirectoriesWithoutTrailingBackslashAndExactFit)
{
    struct Case {
        UINT (*call)(LPSTR, UINT);
        char const* text;
    } const cases[]
        = { { GetWindowsDirectory, "C:\\WINDOWS" }, { GetSystemDirectory, "C:\\WINDOWS\\SYSTEM" } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        UINT len = static_cast<UINT>(std::strlen(c.text));
        char buf[128];
        EXPECT_EQ(c.call(buf, 128), len);
        EXPECT_STREQ(buf, c.text);
        char exact[64];
        EXPECT_EQ(c.call(exact, len + 1), len);
        EXPECT_STREQ(exact, c.text);
        char small[64] = "untouched";
        // Without room for the terminator the call returns the size needed and writes nothing:
        // C:\WINDOWS has 10 characters, so a size of 10 returns 11.
        EXPECT_EQ(c.call(small, len), len + 1);
        EXPECT_STREQ(small, "untouched");
    }
}
