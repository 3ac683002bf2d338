// 8.3 names: which host files DOS sees, how typed names fold, devices, and wildcards.
#include "pc/dos/dos_name.h"

#include <gtest/gtest.h>

using namespace pc::dos;

// Host names are hidden rather than shortened: 12345678.123 fills both fields and stays visible,
// while nine characters before the dot or four after it give an empty optional. fold_name treats
// typed text differently and cuts it to width.
TEST(DosNames, HostNamesThatAreNot83AreInvisible)
{
    struct Case {
        char const* host;
        char const* dos; // nullptr: invisible
    } const cases[] = {
        { "SYSTEM.INI", "SYSTEM.INI" },
        { "system.ini", "SYSTEM.INI" },
        { "Vga.Drv", "VGA.DRV" },
        { "README", "README" },
        { "12345678.123", "12345678.123" },
        { "123456789.TXT", nullptr },
        { "FILE.TEXT", nullptr },
        { "A.B.C", nullptr },
        { ".attrib", nullptr },
        { ".label", nullptr },
        { "NAME.", nullptr },
        { "WITH SPACE.TXT", nullptr },
        { "PLUS+.TXT", nullptr },
        { "SMALLE.FO_", "SMALLE.FO_" },
        { "$~!#.{}", "$~!#.{}" },
        { "caf\xc3\xa9.txt", nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.host);
        auto got = host_name_to_dos(c.host);
        if (c.dos) {
            // value_or turns an unexpected empty result into a readable mismatch instead of
            // dereferencing an empty optional.
            EXPECT_EQ(got.value_or("<invisible>"), c.dos);
        } else {
            EXPECT_FALSE(got.has_value());
        }
    }
}

// Each field is cut on its own, so longfilename.text becomes LONGFILE.TEX. The wildcards flag
// decides whether * and ? are accepted: *.3g? folds with it and is rejected without it.
TEST(DosNames, TypedNamesFoldToUpperCaseAndDosFieldWidths)
{
    struct Case {
        char const* typed;
        bool wildcards;
        char const* folded; // nullptr: rejected
    } const cases[] = {
        { "vga.drv", false, "VGA.DRV" },
        { "longfilename.text", false, "LONGFILE.TEX" },
        { "x", false, "X" },
        { "*.3g?", true, "*.3G?" },
        { "*.3g?", false, nullptr },
        { "a<b", false, nullptr },
        { "a|b", false, nullptr },
        { "", false, nullptr },
        { ".", false, nullptr },
        { "..", false, nullptr },
        { "a b", false, nullptr },
        { "a.b.c", false, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.typed);
        auto got = fold_name(c.typed, c.wildcards);
        if (c.folded) {
            EXPECT_EQ(got.value_or("<rejected>"), c.folded);
        } else {
            EXPECT_FALSE(got.has_value());
        }
    }
}

// The part before the dot decides and case does not matter, so nul.txt is still NUL. The match is
// on the whole base name: NULL and CONFIG.SYS are ordinary names. COM5 and LPT4 lie past the
// accepted numbers and give an empty string.
TEST(DosNames, ReservedDeviceNamesWithOrWithoutExtension)
{
    struct Case {
        char const* name;
        char const* device;
    } const cases[] = {
        { "NUL", "NUL" },
        { "nul.txt", "NUL" },
        { "CON", "CON" },
        { "aux", "AUX" },
        { "PRN.DAT", "PRN" },
        { "COM1", "COM1" },
        { "COM4", "COM4" },
        { "COM5", "" },
        { "LPT3", "LPT3" },
        { "LPT4", "" },
        { "NULL", "" },
        { "CONFIG.SYS", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(device_name(c.name), c.device);
    }
}

// Base and extension are compared separately, so * alone has an empty extension pattern and misses
// A.TXT, while *.* also takes README. A ? at the end of a field may match nothing: FILE?.TXT takes
// FILE.TXT and FILE1.TXT but not FILE12.TXT. Whatever follows a * within a field is ignored, which
// is why A*B.TXT matches AXYZ.TXT.
TEST(DosNames, WildcardsMatchFieldByField)
{
    struct Case {
        char const* pattern;
        char const* name;
        bool match;
    } const cases[] = {
        { "*.*", "README", true },
        { "*.*", "A.TXT", true },
        { "*", "README", true },
        { "*", "A.TXT", false },
        { "*.3G?", "VGA.3GR", true },
        { "*.3G?", "A.3G", true },
        { "*.3G?", "A.3", false },
        { "*.3G?", "S3VGA.3G_", true },
        { "*.38?", "VDDS3.386", true },
        { "*.38?", "VDDS3.38_", true },
        { "*.DR?", "S3TRIO.DRV", true },
        { "*.DR?", "S3TRIO.DLL", false },
        { "VQ*.*", "VQ472A.EXE", true },
        { "VQ*.*", "VQ", true },
        { "VQ*.*", "AVQ.EXE", false },
        { "DIM*.EX?", "DIMWELL.EX_", true },
        { "DIM*.EX?", "DIMWELL.EXE", true },
        { "DIM*.EX?", "DIM.DLL", false },
        { "FILE?.TXT", "FILE.TXT", true },
        { "FILE?.TXT", "FILE1.TXT", true },
        { "FILE?.TXT", "FILE12.TXT", false },
        { "A*B.TXT", "AXYZ.TXT", true },
        { "*.TX", "A.TXT", false },
        { "vga*.drv", "VGA.DRV", true },
        { "VGA.DRV", "VGA.DRV", true },
        { "VGA.DRV", "VGA.DRX", false },
        { "*.*", ".", true },
        { "*.*", "..", true },
        { "A*", "..", false },
    };
    for (auto const& c : cases) {
        // The first operand must be a std::string, because two char pointers cannot be added.
        SCOPED_TRACE(std::string(c.pattern) + " vs " + c.name);
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match);
    }
}
