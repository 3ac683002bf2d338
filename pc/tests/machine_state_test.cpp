// What survives between commands while the machine stays on: chip registers, the mode and
// its rate, the monitor's power state (state.ini), and the CMOS (cmos.bin).
#include "pc/machine_dir.h"
#include "pc/tests/machine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace pc::test {
namespace {

// The first three tests pass state through an in-memory Ini to a second machine and compare what
// it took over. The fixture test takes the longer path through real files: create, open,
// make_machine, power on, save, then open again. The last test covers the profile's monitor keys
// instead of saved state. The machines that load state are not powered on first, because being on
// is itself part of what they load.
TEST(MachineState, RegistersModeRateAndPowerStateRoundTrip)
{
    Profile p;
    p.cr41_power_on = 0x11;
    Rig rig(p);
    rig.unlock();
    // Bits 6-4 hold 3, which mode 0x101 decodes to 85 Hz.
    rig.write_cr(0x52, 0x30);
    ASSERT_TRUE(rig.machine->set_mode(0x101));
    // Written after the mode set: the rate stays 85 Hz until the next one.
    rig.write_cr(0x52, 0x00);
    rig.write_cr(0x5C, 0x20);
    rig.write_cr(0x39, 0x00);
    // Leaves the index on CR41, which sits behind the CR39 lock, so the closing checks show both
    // the index restored and its data port still shut.
    rig.out(0x3D4, 0x41);
    // BL=01 asks to set the power state and BH=02 picks suspend.
    rig.int10(0x4F10, 0x0201);

    Ini state;
    rig.machine->save_state(state);
    Machine copy(p, make_edid());
    copy.load_state(state);
    ASSERT_TRUE(copy.is_on());
    EXPECT_EQ(copy.mode().vesa, 0x101);
    EXPECT_EQ(copy.refresh().text(), "85 Hz");
    EXPECT_EQ(copy.monitor().dpms(), DpmsState::Suspend);
    EXPECT_FALSE(copy.monitor().scl_line()) << "SCL still driven low";
    for (unsigned i = 0; i < 256; ++i)
        ASSERT_EQ(copy.s3().cr(std::uint8_t(i)), rig.machine->s3().cr(std::uint8_t(i))) << "CR" << std::hex << i;
    EXPECT_EQ(copy.bus().in(0x3D4), 0x41);
    EXPECT_EQ(copy.bus().in(0x3D5), s3::OpenBus) << "still locked";
}

TEST(MachineState, ARegisterSetBackToItsPowerOnValueIsSavedSo)
{
    Profile p;
    Rig rig(p);
    rig.unlock();
    Ini state;
    rig.write_cr(0x52, 0x05);
    rig.machine->save_state(state);
    // The next command finds the register changed again, back to where power-on left it.
    rig.write_cr(0x52, p.cr52_power_on);
    // The same Ini is reused on purpose: a save that left out registers equal to their power-on
    // value would keep the stale 05.
    rig.machine->save_state(state);
    Machine copy(p, make_edid());
    copy.load_state(state);
    EXPECT_EQ(copy.s3().cr(0x52), p.cr52_power_on);
}

TEST(MachineState, NonsenseLinesAreSkipped)
{
    // CR55 follows the bad chip lines, so its 04 shows that loading carries on past them.
    Ini state = Ini::parse("[power]\non=yes\n[chip]\nCR41=XYZ\nCRZZ=01\nCR52=1FF\nCR30=00\nCR55=04\n"
                           "[video]\nmode=0999\n[monitor]\ndpms=dim\n");
    Machine m(Profile {}, make_edid());
    m.load_state(state);
    EXPECT_EQ(m.s3().cr(0x41), 0x00);
    // 1FF does not fit a byte; cutting it down to FF would fail here.
    EXPECT_EQ(m.s3().cr(0x52), 0x00);
    EXPECT_EQ(m.s3().cr(0x30), Profile {}.chip_cr30) << "chip id is wired, not saved";
    EXPECT_EQ(m.s3().cr(0x55), 0x04);
    EXPECT_EQ(m.mode(), VgaMode);
    EXPECT_EQ(m.monitor().dpms(), DpmsState::On);
}

class MachineDirState : public testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // The random suffix keeps concurrent runs from sharing, and deleting, one directory.
        m_root = std::filesystem::temp_directory_path() / ("q472-pc-state-" + std::to_string(rd()));
        std::string error;
        ASSERT_TRUE(MachineDir::create(m_root, Profile {}, {}, error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::filesystem::path m_root;
};

TEST_F(MachineDirState, CmosAndChipSurviveASaveAndReopen)
{
    std::string error;
    auto dir = MachineDir::open(m_root, error);
    ASSERT_TRUE(dir) << error;
    auto m = dir->make_machine(error);
    ASSERT_TRUE(m) << error;
    m->power_on();
    m->bus().out(0x70, 0x50);
    m->bus().out(0x71, 0x77);
    // The low byte selects CR39 and the high byte is its key. The lock is left open and saved so,
    // which lets the reopened machine read CR52 without unlocking.
    m->bus().outw(0x3D4, 0xA539);
    m->bus().outw(0x3D4, 0x2552);
    ASSERT_TRUE(dir->save(*m, error)) << error;
    EXPECT_EQ(std::filesystem::file_size(m_root / "cmos.bin"), 128u);

    auto again = MachineDir::open(m_root, error);
    ASSERT_TRUE(again) << error;
    auto m2 = again->make_machine(error);
    ASSERT_TRUE(m2 && m2->is_on());
    m2->bus().out(0x70, 0x50);
    EXPECT_EQ(m2->bus().in(0x71), 0x77);
    m2->bus().out(0x70, 0x17);
    EXPECT_EQ(m2->bus().in(0x71), 0x00) << "15 MB = 0x3C00 KB";
    m2->bus().out(0x70, 0x18);
    EXPECT_EQ(m2->bus().in(0x71), 0x3C);
    m2->bus().out(0x3D4, 0x52);
    EXPECT_EQ(m2->bus().in(0x3D5), 0x25);
}

TEST(MachineProfile, MonitorFaultKeysAreReadAndChecked)
{
    std::string error;
    // 70000 exceeds 65535, so a 16-bit counter would wrap to 4464.
    Profile p = Profile::from_ini(Ini::parse("[monitor]\nfault=hold-scl\nhold_polls=70000\n"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(p.monitor_fault, MonitorFault::HoldScl);
    EXPECT_EQ(p.monitor_hold_polls, 70000u);
    Machine m(p, make_edid());
    EXPECT_EQ(m.monitor().fault(), MonitorFault::HoldScl);
    EXPECT_EQ(Profile::from_ini(p.to_ini(), error).monitor_hold_polls, 70000u);

    Profile::from_ini(Ini::parse("[monitor]\nfault=flaky\n"), error);
    EXPECT_NE(error.find("[monitor] fault=flaky"), std::string::npos) << error;
}

}
}
