// Loading the mode record at start: the stored choice, what the running display and the
// VESA BIOS say, the aperture from SYSTEM.INI or the CMOS memory size, and the desktop.
#include "s3/refresh_fields.h"
#include "vq_machine.h"

namespace {

using vqtest::VqMachine;
using namespace vqmode;

// Sets up the desktop metrics, CMOS counts, ini keys and the emulated adapter, then calls
// LoadModeState or LoadDesktopID directly, without a task or dialog, and reads the global
// ModeState. StartSnapshot is compared as well where the loaded choice must be remembered as the
// starting one. ModeState and WindowsType are plain globals that carry over between passes of a
// loop, so the tests set the fields they depend on before each load.
TEST_F(VqMachine, MemoryIsTheLargerCmosCountInWholeMegabytesPlusTheFirst)
{
    struct Case {
        unsigned configured, found;
        int mb;
        short aperture, linear;
    };
    // The larger count is rounded up to whole megabytes before the first one is added: 46 * 1024 +
    // 1 KB becomes 47 and then 48, and 1 KB gives 2. The aperture changes between 47 and 48 MB,
    // from index 0 at 48 to index 1 at 112. 65535 is the most a 16-bit count can hold, so 65 MB is
    // the top of the range.
    const Case cases[] = {
        { 15 * 1024, 15 * 1024, 16, 0, 48 },
        { 47 * 1024, 47 * 1024, 48, 1, 112 },
        { 65535, 65535, 65, 1, 112 },
        { 46 * 1024, 0, 47, 0, 48 },
        { 0, 46 * 1024 + 1, 48, 1, 112 },
        { 1024, 8192, 9, 0, 48 },
        { 1, 0, 2, 0, 48 },
        { 0, 0, 1, 0, 48 },
    };
    display(640, 480, 4);
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.configured << " / " << c.found << " KB");
        cmos_kb(c.configured, c.found);
        EXPECT_EQ(GetSystemMemoryMB(), c.mb);
        LoadModeState();
        EXPECT_EQ(ModeState.ApertureIndex, c.aperture);
        EXPECT_EQ(ModeState.LinearAddr, c.linear);
    }
}

TEST_F(VqMachine, StoredApertureIsTakenWithoutTheCmos)
{
    display(640, 480, 4);
    // These counts make 48 MB, which would choose index 1 and 112 by themselves, so 2 and 176 show
    // that the stored value won.
    cmos_kb(47 * 1024, 47 * 1024);
    ini("DISPLAY", "default-aperture", "2");
    LoadModeState();
    EXPECT_EQ(ModeState.ApertureIndex, 2);
    EXPECT_EQ(ModeState.LinearAddr, 176);
}

TEST_F(VqMachine, StoredChoiceMeetsTheRunningDisplay)
{
    struct Case {
        char const* name;
        char const* res;
        char const* colors;
        char const* font;
        int width, height, bits;
        std::uint16_t vesa; // 0: no VESA BIOS
        char const* driver;
        short want_res, want_colors, want_font, want_turbo;
    };
    // Colours follow the running depth: 4 bits give 111, 8 give 112, 24 and 32 give 115, and 16
    // give 114 unless 113 was stored. A known VESA mode outranks the metrics, so 0x117 gives 103
    // on a 1280x1024 desktop, and the stored resolution survives only when neither matches. The
    // stored pair 103/115 has no mode number, so it falls back to 101 before 16 bits make the
    // colours 114. Turbo is 1 at 16 colours whatever the driver, and otherwise only for the bare
    // driver name, in either case of letters but without a path.
    const Case cases[] = {
        { "nothing stored, VGA, no VESA", nullptr, nullptr, nullptr, 640, 480, 4, 0, nullptr, 101, 111, 121,
            1 },
        { "pair without a mode number", "103", "115", "121", 1000, 700, 16, 0, nullptr, 101, 114, 121, 0 },
        { "16 bits keep a stored 32K", "101", "113", "121", 640, 480, 16, 0x110, nullptr, 101, 113, 121, 0 },
        { "16 bits turn 256 into 64K", "101", "112", "121", 640, 480, 16, 0x111, nullptr, 101, 114, 121, 0 },
        { "VESA mode over desktop metrics", "101", "112", "121", 1280, 1024, 16, 0x117, nullptr, 103, 114,
            121, 0 },
        { "mode number outside the table", "101", "112", "121", 1024, 768, 4, 0x104, nullptr, 103, 111, 121,
            1 },
        { "256 colours at 800x600", "101", "111", "122", 800, 600, 8, 0x103, nullptr, 102, 112, 122, 0 },
        { "24 bits", "101", "112", "121", 640, 480, 24, 0x112, nullptr, 101, 115, 121, 0 },
        { "32 bits", "101", "112", "121", 800, 600, 32, 0x115, nullptr, 102, 115, 121, 0 },
        { "1152x864 from the metrics", "101", "112", "121", 1152, 864, 8, 0x1152, nullptr, 104, 112, 121, 0 },
        { "1600x1200 from the metrics", "101", "112", "121", 1600, 1200, 8, 0x1600, nullptr, 106, 112, 121,
            0 },
        { "odd size keeps the stored resolution", "102", "112", "121", 700, 500, 8, 0, nullptr, 102, 112, 121,
            0 },
        { "font outside 121-122", "101", "112", "125", 640, 480, 8, 0x101, nullptr, 101, 112, 121, 0 },
        { "norr.drv in lower case", "101", "112", "121", 640, 480, 8, 0x101, "norr.drv", 101, 112, 121, 1 },
        { "NORR.DRV with a path", "101", "112", "121", 640, 480, 8, 0x101, "C:\\WINDOWS\\SYSTEM\\NORR.DRV",
            101, 112, 121, 0 },
        { "NORR.DRV with a path at 16 colours", "101", "112", "121", 640, 480, 4, 0, "C:\\WINDOWS\\NORR.DRV",
            101, 111, 121, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        pc::Profile p;
        p.vesa = c.vesa != 0;
        // Whether a VESA BIOS exists is fixed by the profile, so each case needs a new machine,
        // made before its mode is set.
        make_machine(p);
        if (c.vesa) {
            ASSERT_TRUE(m_machine->set_mode(c.vesa));
        }
        // The desktop metrics are set apart from the adapter's mode, which lets a case make the
        // two disagree.
        display(c.width, c.height, c.bits);
        ini("VQ472A.DRV", "ResolutionID", c.res);
        ini("VQ472A.DRV", "ColorsID", c.colors);
        ini("VQ472A.DRV", "FontID", c.font);
        ini("boot", "display.drv", c.driver);
        EXPECT_EQ(LoadModeState(), 1);
        EXPECT_EQ(ModeState.ResolutionID, c.want_res);
        EXPECT_EQ(ModeState.ColorsID, c.want_colors);
        EXPECT_EQ(ModeState.FontID, c.want_font);
        EXPECT_EQ(ModeState.TurboFlag, c.want_turbo);
        // The snapshot must hold the corrected values rather than the stored ones, for example
        // font 121 where the file says 125.
        EXPECT_EQ(StartSnapshot.ResolutionID, c.want_res);
        EXPECT_EQ(StartSnapshot.ColorsID, c.want_colors);
        EXPECT_EQ(StartSnapshot.FontID, c.want_font);
        EXPECT_EQ(StartSnapshot.TurboFlag, c.want_turbo);
    }
}

TEST_F(VqMachine, JapaneseFlagFollowsWindowsType)
{
    display(640, 480, 4);
    for (short type : { 0, 1, 2, 3, 4 }) {
        SCOPED_TRACE(type);
        // The flag is worked out inside LoadModeState, so the type has to be set before the call.
        WindowsType = type;
        LoadModeState();
        EXPECT_EQ(ModeState.JapaneseFlag, type == 4 ? 1 : 0);
    }
}

TEST_F(VqMachine, RefreshIndexIsWhatTheChipHoldsForTheDetectedMode)
{
    display(800, 600, 8);
    // Mode 0x103 is 800x600 with 256 colours, the pair 102/112 whose refresh field is programmed
    // below. With another running mode the load would look up a different pair.
    ASSERT_TRUE(m_machine->set_mode(0x103));
    ini("VQ472A.DRV", "ResolutionID", "102");
    ini("VQ472A.DRV", "ColorsID", "112");
    for (short index : { 0, 2, 4 }) {
        SCOPED_TRACE(index);
        ModeState.ResolutionID = 102;
        ModeState.ColorsID = 112;
        ModeState.RefreshIndex = index;
        ApplyRefreshIndex();
        // No list has a position -7. Without this, a load that never read the chip would still
        // pass, because the expected index was left in the record just before.
        ModeState.RefreshIndex = -7;
        LoadModeState();
        EXPECT_EQ(ModeState.RefreshIndex, index);
        EXPECT_EQ(StartSnapshot.RefreshIndex, index);
    }
}

TEST_F(VqMachine, DesktopComesFromTheStoredSizeOnlyWithTurbo)
{
    struct Case {
        short turbo;
        char const* x;
        char const* y;
        short desktop;
    };
    // Both numbers have to match one size: 1024 with 600 falls back to 141, as do missing keys.
    // Without Turbo even a valid 1024x768 gives 141.
    const Case cases[] = {
        { 1, "800", "600", 142 },
        { 1, "1024", "768", 143 },
        { 1, "1280", "1024", 144 },
        { 1, "1600", "1200", 145 },
        { 1, "640", "480", 141 },
        { 1, "1024", "600", 141 },
        { 1, nullptr, nullptr, 141 },
        { 0, "1024", "768", 141 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.turbo << " " << (c.x ? c.x : "-") << "x" << (c.y ? c.y : "-"));
        ini("DISPLAY", "desktop_x", c.x);
        ini("DISPLAY", "desktop_y", c.y);
        // LoadDesktopID relies on a Turbo flag that is already settled, and LoadModeState is not
        // run here, so the flag is set by hand.
        ModeState.TurboFlag = c.turbo;
        // 0 is no desktop id, so an expected 141 has to be written by this call and cannot be left
        // over from the previous case.
        ModeState.DesktopID = 0;
        StartSnapshot.DesktopID = 0;
        LoadDesktopID();
        EXPECT_EQ(ModeState.DesktopID, c.desktop);
        EXPECT_EQ(StartSnapshot.DesktopID, c.desktop);
    }
}

}
