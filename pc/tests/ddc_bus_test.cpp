// The DDC lines and the monitor's EEPROM, driven through CR5C and sensed through port 0x3C8.
#include "pc/tests/machine_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace pc::test {
namespace {

// Drives the monitor's two DDC lines as an I2C master and checks both the wire levels and the
// EEPROM bytes that come back. DdcMaster writes the wanted levels to CR5C and senses the real ones
// at port 0x3C8, which shows them only while CR55 bit 2 is set; its constructor unlocks the chip
// and sets that bit. A line is high only if neither the adapter nor the monitor pulls it low. The
// fault tests switch the monitor's behaviour through set_fault(), and some clear the fault to see
// that the bus recovers.
TEST(DdcLines, OpenDrainLevelIsLowWhenEitherSidePulls)
{
    struct Case {
        std::uint8_t cr5c;
        std::uint8_t lines;
    };
    // CR5C bit 4 pulls SDA low and bit 5 pulls SCL low, while the sensed value has SDA in bit 0
    // and SCL in bit 1. So 0x10 leaves 0x02, and 0xCF, with both pull bits clear, leaves 0x03.
    Case const cases[] = { { 0x00, 0x03 }, { 0x10, 0x02 }, { 0x20, 0x01 }, { 0x30, 0x00 }, { 0xCF, 0x03 } };
    Rig rig;
    DdcMaster master(rig);
    for (auto const& c : cases) {
        SCOPED_TRACE(int(c.cr5c));
        rig.write_cr(0x5C, c.cr5c);
        EXPECT_EQ(rig.read_cr(0x5C), c.cr5c) << "other CR5C bits are kept";
        EXPECT_EQ(rig.in(0x3C8) & 0x03, c.lines);
    }
    // The monitor pulls SDA low to acknowledge its address, whatever the adapter drives.
    master.start();
    // The address is clocked out by hand, top bit first, because write_byte() would end the ninth
    // clock before the acknowledge level could be examined.
    for (int i = 7; i >= 0; --i) {
        master.sda((0xA0 >> i) & 1);
        master.scl(true);
        master.scl(false);
    }
    master.sda(true);
    master.scl(true);
    EXPECT_EQ(master.lines(), 0x02) << "SDA low from the monitor, SCL high";
}

TEST(DdcLines, WithoutCr55Bit2Port3C8IsTheDacWriteIndex)
{
    Rig rig;
    // The index must still be there after the port has been switched to the DDC lines and back.
    rig.out(0x3C8, 0x42);
    EXPECT_EQ(rig.in(0x3C8), 0x42);
    rig.unlock();
    rig.write_cr(0x55, 0x04);
    EXPECT_EQ(rig.in(0x3C8), 0x03);
    rig.write_cr(0x55, 0x00);
    EXPECT_EQ(rig.in(0x3C8), 0x42);
}

TEST(DdcEeprom, SequentialReadReturnsTheEepromAndWrapsAtItsSize)
{
    struct Case {
        unsigned blocks;
        std::uint8_t offset;
        std::size_t count;
        bool repeated_start;
    };
    Case const cases[] = {
        { 1, 0, 128, false },
        { 2, 0, 256, false },
        { 1, 0, 256, false }, // the second 128 bytes are the first again
        { 2, 250, 12, false }, // wraps from 255 to 0
        { 1, 120, 16, true }, // a 128-byte part ignores pointer bit 7 and wraps at 127
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blocks << " blocks from " << int(c.offset) << " x" << c.count);
        auto edid = make_edid(c.blocks);
        Rig rig({}, edid);
        DdcMaster master(rig);
        auto got = master.read(c.offset, c.count, c.repeated_start);
        ASSERT_TRUE(got);
        ASSERT_EQ(got->size(), c.count);
        // The modulo models the wrap: from offset 250 of 256 bytes, the first six come from 250 to
        // 255 and the next six from 0 to 5.
        for (std::size_t i = 0; i < c.count; ++i)
            ASSERT_EQ((*got)[i], edid[(c.offset + i) % edid.size()]) << "byte " << i;
    }
}

TEST(DdcEeprom, ReadWithoutPointerContinuesWhereTheLastReadStopped)
{
    auto edid = make_edid();
    Rig rig({}, edid);
    DdcMaster master(rig);
    // Reading ten bytes from 0 leaves the EEPROM's pointer at 10.
    ASSERT_TRUE(master.read(0, 10));
    master.start();
    // The address goes out with its read bit set and no pointer write before it, so the stored
    // pointer is used.
    ASSERT_TRUE(master.write_byte(0xA1));
    auto b = master.read_byte(false);
    master.stop();
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, edid[10]);
}

TEST(DdcEeprom, OnlyTheEepromAddressIsAcknowledged)
{
    Rig rig;
    DdcMaster master(rig);
    for (unsigned address : { 0xA0u, 0xA1u, 0xA2u, 0x6Eu, 0x00u }) {
        SCOPED_TRACE(address);
        master.start();
        // Bit 0 is the read/write flag, so 0xA0 and 0xA1 name the same device.
        EXPECT_EQ(master.write_byte(std::uint8_t(address)), (address & 0xFE) == 0xA0);
        master.stop();
    }
}

TEST(DdcFaults, EachFaultBreaksTheReadItsOwnWay)
{
    auto edid = make_edid();
    {
        SCOPED_TRACE("no EDID");
        Rig rig({}, {});
        DdcMaster master(rig);
        EXPECT_FALSE(master.read(0, 128));
    }
    {
        SCOPED_TRACE("no-ack");
        Rig rig({}, edid);
        rig.machine->monitor().set_fault(MonitorFault::NoAck);
        DdcMaster master(rig);
        master.start();
        EXPECT_FALSE(master.write_byte(0xA0));
        master.stop();
        rig.machine->monitor().set_fault(MonitorFault::None);
        // The same monitor answers properly once the fault is cleared.
        EXPECT_EQ(master.read(0, 128), edid);
    }
    {
        SCOPED_TRACE("garbage");
        Rig rig({}, edid);
        rig.machine->monitor().set_fault(MonitorFault::Garbage);
        DdcMaster master(rig);
        auto got = master.read(0, 128);
        // The transfer itself must succeed; only the bytes are wrong.
        ASSERT_TRUE(got);
        EXPECT_NE(std::vector<std::uint8_t>(got->begin(), got->begin() + 8),
            std::vector<std::uint8_t>(edid.begin(), edid.begin() + 8));
    }
    {
        SCOPED_TRACE("scl-stuck-high");
        Rig rig({}, edid);
        rig.machine->monitor().set_fault(MonitorFault::SclStuckHigh);
        DdcMaster master(rig);
        // The adapter pulls SCL low, yet it must still read high. The next pair of lines shows
        // that SDA still follows.
        master.set(true, false);
        EXPECT_EQ(master.lines(), 0x03);
        master.set(false, false);
        EXPECT_EQ(master.lines(), 0x02);
    }
}

TEST(DdcFaults, StretchedClockReadsLowForExactlyTheHeldPolls)
{
    // 65536 is one more than a 16-bit counter can hold.
    for (unsigned hold : { 1u, 5u, 65536u }) {
        SCOPED_TRACE(hold);
        auto edid = make_edid();
        Rig rig({}, edid);
        rig.machine->monitor().set_fault(MonitorFault::HoldScl, hold);
        DdcMaster master(rig);
        master.start();
        ASSERT_TRUE(master.write_byte(0xA0));
        ASSERT_TRUE(master.write_byte(0x00));
        master.stop();
        master.start();
        ASSERT_TRUE(master.write_byte(0xA1));
        master.sda(true);
        // The clock is released with set() because scl() polls the line itself and would use up
        // some of the held reads.
        master.set(true, true);
        unsigned low = 0;
        // The bound ends the loop after hold + 1 low reads, so a clock that stays low too long
        // fails the comparison instead of hanging the test.
        while (!(master.lines() & 0x02) && low <= hold)
            ++low;
        EXPECT_EQ(low, hold);
        // The stretched bit is still the EEPROM's first bit, and the byte completes.
        unsigned v = master.lines() & 1;
        master.scl(false);
        // Seven bits remain, and ten polls for each are enough only if the clock is not held for
        // long again.
        for (int i = 1; i < 8; ++i) {
            ASSERT_TRUE(master.scl(true, 10));
            v = v << 1 | (master.lines() & 1);
            master.scl(false);
        }
        EXPECT_EQ(v, edid[0]);
    }
}

TEST(DdcFaults, ClockHeldPastTheMastersPatienceFailsTheRead)
{
    Rig rig;
    rig.machine->monitor().set_fault(MonitorFault::HoldScl, 1000);
    DdcMaster master(rig);
    master.start();
    ASSERT_TRUE(master.write_byte(0xA1));
    master.sda(true);
    // One poll fewer than the hold, so the master gives up while the line is still low.
    EXPECT_FALSE(master.scl(true, 999));
}

TEST(DdcEeprom, RealMonitorsReadBackByteForByte)
{
    std::filesystem::path dir = Q472_SOURCE_DIR "/../shared/edid";
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no EDID collection beside the source tree";
    int read = 0;
    for (auto const& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".bin")
            continue;
        std::ifstream f(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> edid((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // Files of any other size are passed over.
        if (edid.size() != 128 && edid.size() != 256)
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        Rig rig({}, edid);
        DdcMaster master(rig);
        EXPECT_EQ(master.read(0, edid.size()), edid);
        ++read;
    }
    // A directory that exists but yields no usable file fails the test rather than passing with
    // nothing checked.
    EXPECT_GT(read, 0);
}

TEST(DdcLines, RandomLineTrafficNeverBreaksTheMonitor)
{
    auto edid = make_edid();
    Rig rig({}, edid);
    rig.machine->monitor().set_fault(MonitorFault::HoldScl, 3);
    DdcMaster master(rig);
    std::mt19937 rng(732);
    for (int i = 0; i < 100000; ++i) {
        master.set(rng() & 1, rng() & 1);
        // Polling at random makes the clock hold run out at varying points of the traffic.
        if (rng() & 1)
            master.lines();
    }
    // Nine clocks with SDA released free any half-sent byte; then a stop resets the bus.
    rig.machine->monitor().set_fault(MonitorFault::None);
    // SDA is released with the clock low, because a change of SDA under a high clock would mean a
    // start or a stop.
    master.set(true, false);
    for (int i = 0; i < 9; ++i) {
        master.scl(true);
        master.scl(false);
    }
    master.stop();
    EXPECT_EQ(master.read(0, 128), edid);
}

}
}
