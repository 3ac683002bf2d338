// WriteProfileInt: signed 16-bit decimal text, and 0 whenever the write fails.
#include "common/common.h"
#include "win16/kernel/tests/kernel_dos_fixture.h"

#include <string>

using win16::testing::KernelDos;

// Values outside the signed 16-bit range wrap: 40000 - 65536 gives -25536, and 65535 gives -1.
TEST(WriteProfileInt, WritesSigned16BitDecimal)
{
    struct Case {
        int value;
        char const* text;
    } const cases[] = {
        { 101, "101" },
        { 0, "0" },
        { -1, "-1" },
        { 32767, "32767" },
        { -32768, "-32768" },
        { 65535, "-1" },
        { 40000, "-25536" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        // A new fixture for each case keeps the previous value out of the file, which is compared
        // whole.
        KernelDos t;
        EXPECT_EQ(WriteProfileInt("DISPLAY", "CR52", c.value, "SYSTEM.INI"), 1);
        EXPECT_EQ(t.get("C/WINDOWS/SYSTEM.INI"), std::string("[DISPLAY]\r\nCR52=") + c.text + "\r\n");
    }
}

TEST(WriteProfileInt, ReturnsZeroWhenTheWriteFails)
{
    struct Case {
        char const* what;
        char const* file;
        void (*arrange)(KernelDos&);
    } const cases[] = {
        { "read-only", "SYSTEM.INI",
            [](KernelDos& t) { t.dos.set_attributes("C:\\WINDOWS\\SYSTEM.INI", pc::dos::AttrReadOnly); } },
        { "full disk", "SYSTEM.INI",
            [](KernelDos& t) { t.dos.drive('C')->set_capacity(t.dos.drive('C')->used_bytes()); } },
        { "write fault", "SYSTEM.INI", [](KernelDos& t) { t.dos.drive('C')->fail_write(1); } },
        { "missing directory", "C:\\OS2\\MDOS\\WINOS2\\SYSTEM.INI", [](KernelDos&) {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        KernelDos t;
        t.put("C/WINDOWS/SYSTEM.INI", "[DISPLAY]\r\n");
        // The fault is arranged after the file is in place, so the full-disk case takes a capacity
        // that already counts it and leaves no room for the longer text.
        c.arrange(t);
        EXPECT_EQ(WriteProfileInt("DISPLAY", "CR52", 16, c.file), 0);
        // A failed write must leave the old contents whole. In the missing directory case this
        // also shows that the key did not land in the Windows directory's file instead.
        EXPECT_EQ(t.get("C/WINDOWS/SYSTEM.INI"), "[DISPLAY]\r\n");
    }
}
