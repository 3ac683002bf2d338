// Putting the stored refresh bytes back at Windows start: only bits 7-4 of CR52 count, CR41
// is compared and written as its low byte, -1 leaves a register alone; and the WIN-OS/2
// copy of the keys is reset only where its directory exists.
#include "s3/crtc_ext.h"
#include "s3/refresh_reapply.h"
#include "vq_machine.h"

#include <filesystem>

namespace {

using vqtest::VqMachine;

TEST_F(VqMachine, StoredBytesAreWrittenOnlyWhereTheChipDiffers)
{
    struct Case {
        int chip52, chip41;
        int stored52, stored41;
        int want52, want41;
    };
    const Case cases[] = {
        { 0x3A, 0x10, 0x35, 0x10, 0x3A, 0x10 },
        { 0x3A, 0x10, 0x5A, 0x10, 0x5A, 0x10 },
        { 0x3A, 0x10, -1, -1, 0x3A, 0x10 },
        { 0x3A, 0x10, -1, 0x22, 0x3A, 0x22 },
        { 0x3A, 0x10, 0x80, -1, 0x80, 0x10 },
        { 0x30, 0x00, 0x35, 300, 0x30, 44 },
        { 0x00, 44, 0x0F, 300, 0x00, 44 },
    };
    hAppInstance = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message()
            << "chip " << c.chip52 << "/" << c.chip41 << " stored " << c.stored52 << "/" << c.stored41);
        WriteCrtcExt(CR52, c.chip52);
        WriteCrtcExt(CR41, c.chip41);
        RestoreRefreshRegisters(c.stored52, c.stored41);
        EXPECT_EQ(ReadCrtcExt(CR52), c.want52);
        EXPECT_EQ(ReadCrtcExt(CR41), c.want41);
    }
}

TEST_F(VqMachine, WinOs2KeysReachOnlyAnExistingWinOs2Directory)
{
    EXPECT_EQ(ResetWinOs2RefreshKeys(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_dos.c() / "OS2"));

    std::filesystem::create_directories(m_dos.c() / "OS2" / "MDOS" / "WINOS2");
    EXPECT_EQ(ResetWinOs2RefreshKeys(), 0);
    WritePrivateProfileString(nullptr, nullptr, nullptr, WINOS2_SYSTEM_INI);
    for (char const* key : { "CR41", "CR52", "CR5B" }) {
        SCOPED_TRACE(key);
        char sz[16];
        GetPrivateProfileString("DISPLAY", key, "absent", sz, sizeof(sz), WINOS2_SYSTEM_INI);
        EXPECT_STREQ(sz, "0");
    }
}

}
