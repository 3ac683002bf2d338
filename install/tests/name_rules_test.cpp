// The installer's two text rules: the expanded name a compressed file gets on the hard disk,
// and the clean-up of the typed source directory.
#include "install/install.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MapCompressedName, ReplacesTheFirstTableTextFoundAtItsFirstPlace)
{
    struct Case {
        char const* name;
        char const* expanded;
    };
    const Case cases[] = {
        { "VQ472A.EX_", "VQ472A.EXE" },
        { "S3TRIO.DR_", "S3TRIO.DRV" },
        { "PERCENT.DL_", "PERCENT.DLL" },
        { "VGA.2G_", "VGA.2GR" },
        { "S3VGA.3G_", "S3VGA.3GR" },
        { "VDDS3.38_", "VDDS3.386" },
        { "OEM.IN_", "OEM.INI" },
        // Not in the table: the name stays, the contents are still expanded.
        { "SMALLE.FO_", "SMALLE.FO_" },
        { "S3ASNGRB.3GR", "S3ASNGRB.3GR" },
        // Found anywhere, not only at the end; case matters.
        { "A.EX_B", "A.EXEB" },
        { "a.ex_", "a.ex_" },
        // ".EX_" is looked for before ".DR_".
        { "X.DR_.EX_", "X.DR_.EXE" },
        { "", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[128];
        lstrcpy(buffer, c.name);
        install::MapCompressedName(buffer);
        EXPECT_STREQ(buffer, c.expanded);
    }
}

TEST(NormalizeSourceDir, DropsTrailingBlanksOnlyAndUpperCases)
{
    struct Case {
        char const* typed;
        char const* stored;
    };
    const Case cases[] = {
        { "  a:\\vq  ", "  A:\\VQ" },
        { "a:\\", "A:\\" },
        { "   ", "" },
        { "", "" },
        { "b:\\disk 1 ", "B:\\DISK 1" },
        { "c:\\x\t", "C:\\X\t" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.typed);
        char buffer[128];
        lstrcpy(buffer, c.typed);
        install::NormalizeSourceDir(buffer);
        EXPECT_STREQ(buffer, c.stored);
    }
}

}
