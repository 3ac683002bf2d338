// The CRTC index/data pair and the CR38/CR39 register locks, seen through ports 0x3D4/0x3D5.
#include "pc/tests/machine_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace pc::test {
namespace {

// A scratch register of each range: one the chip keeps as written.
struct LockCase {
    std::uint8_t cr38;
    std::uint8_t cr39;
    std::uint8_t index;
    // Whether the register can be both read and written with these two key values in place.
    bool open;
};

// Each row is tried for reading and for writing. The register is seeded while unlocked, the keys
// under test are set, and a read must give the seed or the open bus value. A second write follows,
// and unlocking again shows whether it landed.
TEST(CrtcLocks, ExtendedRangesAnswerOnlyWithTheirKey)
{
    // The keys are independent: 0xA5 in CR39 does not open CR3A, and 0x48 in CR38 does not open
    // CR40. In the pattern rows, 0x7B is 01111011 and fits 01xx10xx, while 0x44 is 01000100 and
    // fails because bit 3 is clear.
    LockCase const cases[] = {
        // Standard VGA and the registers below CR2D are never locked.
        { 0x00, 0x00, 0x13, true },
        { 0x00, 0x00, 0x2C, true },
        // CR2D-CR3F follow CR38; first and last writable ones of the range.
        { 0x00, 0x00, 0x31, false },
        { 0x48, 0x00, 0x31, true },
        { 0x00, 0x00, 0x3F, false },
        { 0x48, 0x00, 0x3F, true },
        { 0x00, 0xA5, 0x3A, false },
        // CR40 and up follow CR39; first and last index.
        { 0x48, 0x00, 0x40, false },
        { 0x00, 0xA5, 0x40, true },
        { 0x48, 0xA5, 0x40, true },
        { 0x48, 0x00, 0xFF, false },
        { 0x48, 0xA5, 0xFF, true },
        // The chip decodes the keys by pattern: 01xx10xx for CR38, 101xxxxx for CR39.
        { 0x7B, 0x00, 0x3F, true },
        { 0x49, 0x00, 0x3F, true },
        { 0x44, 0x00, 0x3F, false },
        { 0x08, 0x00, 0x3F, false },
        { 0x00, 0xA0, 0x41, true },
        { 0x00, 0xBF, 0x41, true },
        { 0x00, 0x85, 0x41, false },
        { 0x00, 0xE5, 0x41, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "CR38=" << int(c.cr38) << " CR39=" << int(c.cr39)
                                        << " CR" << int(c.index));
        Rig rig;
        rig.unlock();
        // Seeding must come before the keys, which may shut the register off.
        rig.write_cr(c.index, 0x5A);
        rig.write_cr(0x38, c.cr38);
        rig.write_cr(0x39, c.cr39);
        EXPECT_EQ(rig.read_cr(c.index), c.open ? 0x5A : s3::OpenBus);
        rig.write_cr(c.index, 0xC3);
        // A locked register reads as open bus whatever it holds, so the stored value can be seen
        // only after unlocking.
        rig.unlock();
        EXPECT_EQ(rig.read_cr(c.index), c.open ? 0xC3 : 0x5A) << "a locked write must not land";
    }
}

TEST(CrtcLocks, LockRegistersThemselvesAreAlwaysReachable)
{
    Rig rig;
    EXPECT_EQ(rig.read_cr(0x38), 0x00);
    EXPECT_EQ(rig.read_cr(0x39), 0x00);
    // Neither 0x12 nor 0x34 fits its key pattern, so both ranges are still locked while these
    // values read back.
    rig.write_cr(0x38, 0x12);
    rig.write_cr(0x39, 0x34);
    EXPECT_EQ(rig.read_cr(0x38), 0x12);
    EXPECT_EQ(rig.read_cr(0x39), 0x34);
}

TEST(CrtcLocks, IndexRegisterReadsBackAndWordOutputWritesIndexThenData)
{
    Rig rig;
    for (unsigned i : { 0x00u, 0x11u, 0x38u, 0x5Cu, 0xFFu }) {
        rig.out(0x3D4, std::uint8_t(i));
        EXPECT_EQ(rig.in(0x3D4), i);
    }
    rig.unlock();
    // The low byte 0x52 goes to the index port and the high byte 0x77 to the data port above it.
    // CR52 needs the CR39 key, hence the unlock first.
    rig.machine->bus().outw(0x3D4, 0x7752);
    EXPECT_EQ(rig.in(0x3D4), 0x52);
    EXPECT_EQ(rig.in(0x3D5), 0x77);
}

TEST(CrtcLocks, ChipIdAndMemoryStrapsComeFromTheBoardAndIgnoreWrites)
{
    struct Case {
        unsigned memory_kb;
        std::uint8_t bits;
    };
    Case const cases[] = { { 4096, 0x00 }, { 3072, 0x40 }, { 2048, 0x80 }, { 1024, 0xC0 }, { 512, 0xE0 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.memory_kb);
        Profile p;
        p.memory_kb = c.memory_kb;
        p.chip_cr30 = 0xE1;
        p.chip_cr2e = 0x11;
        Rig rig(p);
        rig.unlock();
        EXPECT_EQ(rig.read_cr(0x36) & 0xE0, c.bits);
        EXPECT_EQ(rig.read_cr(0x30), 0xE1);
        EXPECT_EQ(rig.read_cr(0x2E), 0x11);
        // The whole byte is kept because only its top three bits are predicted by the table; the
        // writes below must not change the others either.
        std::uint8_t cr36 = rig.read_cr(0x36);
        for (std::uint8_t index : { 0x2E, 0x30, 0x36 })
            rig.write_cr(index, 0x00);
        EXPECT_EQ(rig.read_cr(0x30), 0xE1);
        EXPECT_EQ(rig.read_cr(0x2E), 0x11);
        EXPECT_EQ(rig.read_cr(0x36), cr36);
    }
}

TEST(CrtcLocks, PowerOnLeavesTheChipLockedWithTheBoardsRefreshBytes)
{
    Profile p;
    p.cr41_power_on = 0x9C;
    p.cr52_power_on = 0x25;
    Rig rig(p);
    EXPECT_EQ(rig.read_cr(0x41), s3::OpenBus);
    rig.unlock();
    // These values differ from the expected power-on ones, so the reads after power_on() prove
    // that the registers were reloaded.
    rig.write_cr(0x41, 0x00);
    rig.write_cr(0x5C, 0x30);
    rig.machine->power_on();
    EXPECT_EQ(rig.read_cr(0x38), 0x00);
    EXPECT_EQ(rig.read_cr(0x39), 0x00);
    // Power-on has cleared both keys, so the extended registers need unlocking again before they
    // can be checked.
    rig.unlock();
    EXPECT_EQ(rig.read_cr(0x41), 0x9C);
    EXPECT_EQ(rig.read_cr(0x52), 0x25);
    EXPECT_EQ(rig.read_cr(0x5C), 0x00);
}

TEST(CrtcLocks, Cr11ProtectsTheHorizontalTimingRegisters)
{
    Rig rig;
    std::uint8_t cr00 = rig.read_cr(0x00);
    // Bit 7 of CR11 is the write protection; the other bits are written back as read.
    rig.write_cr(0x11, rig.read_cr(0x11) | 0x80);
    // Adding one guarantees a value other than the current one, and the cast wraps 0xFF to 0x00.
    rig.write_cr(0x00, std::uint8_t(cr00 + 1));
    EXPECT_EQ(rig.read_cr(0x00), cr00);
    rig.write_cr(0x11, rig.read_cr(0x11) & 0x7F);
    rig.write_cr(0x00, std::uint8_t(cr00 + 1));
    EXPECT_EQ(rig.read_cr(0x00), std::uint8_t(cr00 + 1));
}

TEST(CrtcLocks, RandomPortTrafficNeverBreaksTheChip)
{
    Rig rig;
    // A fixed seed makes the generator give the same numbers on each run.
    std::mt19937 rng(472);
    std::uint16_t const ports[] = { 0x3C6, 0x3C7, 0x3C8, 0x3C9, 0x3D4, 0x3D5, 0x3DA };
    for (int i = 0; i < 200000; ++i) {
        std::uint16_t port = ports[rng() % std::size(ports)];
        if (rng() & 1)
            rig.out(port, std::uint8_t(rng()));
        else
            rig.in(port);
    }
    // Whatever the traffic left, the chip still follows its rules.
    rig.out(0x3D4, 0x39);
    // The random writes may have left a valid key in CR39, so the lock is closed explicitly before
    // the open bus check.
    rig.out(0x3D5, 0x00);
    rig.out(0x3D4, 0x41);
    EXPECT_EQ(rig.in(0x3D5), s3::OpenBus);
    rig.unlock();
    rig.write_cr(0x41, 0x66);
    EXPECT_EQ(rig.read_cr(0x41), 0x66);
    // The chip id must have survived any random write that selected CR30.
    EXPECT_EQ(rig.read_cr(0x30), Profile {}.chip_cr30);
}

}
}
