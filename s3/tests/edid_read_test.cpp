// Reading the EDID block over DDC2B from the simulated monitor: the bytes arrive, and each
// monitor fault makes the read fail the way a real bus would.
#include "adapter_machine.h"
#include "s3/crtc_ext.h"
#include "s3/ddc_bus.h"
#include "s3/ddc_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using testing_adapter::AdapterMachine;
using testing_adapter::sample_edid;

void clear_block() { std::fill(std::begin(EdidBlock), std::end(EdidBlock), 0xEE); }

// The adapter drives neither line and the clock is high. SDA is not checked: the master
// acknowledges the last byte too, so the EEPROM may already be sending a 0 bit of the next
// byte when the stop comes, and it then keeps SDA low until a later start resets it.
void expect_lines_released(AdapterMachine& m)
{
    EXPECT_EQ(ReadDdcControl() & 0x30, 0);
    EXPECT_TRUE(m.machine->monitor().scl_line());
}

TEST(EdidRead, GetsTheMonitorsBytes)
{
    struct Case {
        char const* name;
        std::vector<std::uint8_t> eeprom;
    };
    std::vector<std::uint8_t> with_extension = sample_edid(0x23);
    with_extension.resize(256, 0x5C);
    const Case cases[] = {
        { "128-byte EEPROM", sample_edid(0x11) },
        { "other contents", sample_edid(0x3D) },
        { "256-byte EEPROM", with_extension },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        AdapterMachine m(pc::Profile {}, c.eeprom);
        clear_block();
        ASSERT_EQ(ReadEdid(0, EdidBlock, 128), 1);
        EXPECT_TRUE(std::equal(std::begin(EdidBlock), std::end(EdidBlock), c.eeprom.begin()));
        EXPECT_EQ(DdcBusError, 0);
        expect_lines_released(m);
    }
}

TEST(EdidRead, ReadsEveryRealMonitor)
{
    std::filesystem::path dir(Q472_SOURCE_DIR "/../shared/edid");
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no folder of real EDIDs beside the source tree";
    int files = 0;
    for (auto const& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".bin")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes(
            (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(bytes.size() >= 256 ? 256 : 128);
        AdapterMachine m(pc::Profile {}, bytes);
        ASSERT_EQ(ReadEdid(0, EdidBlock, 128), 1);
        EXPECT_TRUE(std::equal(std::begin(EdidBlock), std::end(EdidBlock), bytes.begin()));
        ++files;
    }
    EXPECT_EQ(files, 67);
}

TEST(EdidRead, FaultyMonitorsGiveNoBlock)
{
    struct Case {
        char const* name;
        pc::MonitorFault fault;
        unsigned hold;
    };
    const Case cases[] = {
        { "no acknowledge", pc::MonitorFault::NoAck, 0 },
        { "garbage data", pc::MonitorFault::Garbage, 0 },
        { "clock held past the wait", pc::MonitorFault::HoldScl, 65536 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        pc::Profile p;
        p.monitor_fault = c.fault;
        p.monitor_hold_polls = c.hold;
        AdapterMachine m(p);
        EXPECT_EQ(ReadEdid(0, EdidBlock, 128), 0);
        expect_lines_released(m);
    }
}

TEST(EdidRead, UnacknowledgedAddressEndsEachTryAfterOneByte)
{
    AdapterMachine good;
    std::uint64_t start = good.machine->bus().access_count();
    ASSERT_EQ(ReadEdid(0, EdidBlock, 128), 1);
    std::uint64_t full_read = good.machine->bus().access_count() - start;

    pc::Profile p;
    p.monitor_fault = pc::MonitorFault::NoAck;
    AdapterMachine m(p);
    start = m.machine->bus().access_count();
    ASSERT_EQ(ReadEdid(0, EdidBlock, 128), 0);
    std::uint64_t twenty_tries = m.machine->bus().access_count() - start;
    // A try is a start, nine clocks and a stop: twenty of them cost a fraction of the 1200
    // clocks of one whole block, yet more than one try's worth.
    EXPECT_LT(twenty_tries, full_read / 4);
    EXPECT_GT(twenty_tries, full_read / 200);
}

TEST(EdidRead, MonitorWithoutEepromGivesNoBlock)
{
    AdapterMachine m(pc::Profile {}, {});
    EXPECT_EQ(ReadEdid(0, EdidBlock, 128), 0);
    expect_lines_released(m);
}

TEST(EdidRead, StretchedClockWithinTheWaitIsTolerated)
{
    pc::Profile p;
    p.monitor_fault = pc::MonitorFault::HoldScl;
    p.monitor_hold_polls = 2000;
    std::vector<std::uint8_t> edid = sample_edid(0x29);
    AdapterMachine m(p, edid);
    ASSERT_EQ(ReadEdid(0, EdidBlock, 128), 1);
    EXPECT_TRUE(std::equal(std::begin(EdidBlock), std::end(EdidBlock), edid.begin()));
}

// Starts a read at offset `offset` and leaves the bus ready for the first data byte.
int address_for_read(int offset)
{
    DdcStop();
    DdcStart();
    if (!DdcWriteByte(0xA0) || !DdcWriteByte(offset))
        return 0;
    DdcStop();
    DdcStart();
    return DdcWriteByte(0xA1);
}

TEST(EdidRead, ClockWaitEndsAfterExactly65535Polls)
{
    struct Case {
        unsigned hold;
        int byte_read;
        short bus_error;
    };
    std::vector<std::uint8_t> edid = sample_edid(0x31);
    const Case cases[] = { { 65535, edid[5], 0 }, { 65536, 0, 1 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.hold);
        pc::Profile p;
        p.monitor_fault = pc::MonitorFault::HoldScl;
        p.monitor_hold_polls = c.hold;
        AdapterMachine m(p, edid);
        ASSERT_EQ(address_for_read(5), 1);
        EXPECT_EQ(DdcReadByte(), c.byte_read);
        EXPECT_EQ(DdcBusError, c.bus_error);
        DdcStop();
    }
}

TEST(EdidRead, OnlyTheEepromAddressIsAcknowledged)
{
    AdapterMachine m;
    for (int address : { 0xA0, 0xA2, 0x50, 0x00 }) {
        SCOPED_TRACE(address);
        DdcStart();
        EXPECT_EQ(DdcWriteByte(address), address == 0xA0 ? 1 : 0);
        DdcStop();
    }
}

TEST(EdidRead, CountOfZeroReadsNothing)
{
    AdapterMachine m;
    BYTE buffer[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(DdcReadBlock(0xA0, 0, buffer, 0), 1);
    EXPECT_EQ(buffer[0], 1);
    expect_lines_released(m);
}

TEST(EdidRead, BlockReadFollowsTheOffsetAndWraps)
{
    std::vector<std::uint8_t> edid = sample_edid(0x17);
    AdapterMachine m(pc::Profile {}, edid);
    BYTE buffer[6] = {};
    ASSERT_EQ(DdcReadBlock(0xA0, 125, buffer, 6), 1);
    const BYTE expected[6] = { edid[125], edid[126], edid[127], edid[0], edid[1], edid[2] };
    EXPECT_TRUE(std::equal(std::begin(buffer), std::end(buffer), std::begin(expected)));
}

TEST(EdidRead, InvalidContentsFailAndLeaveTheLastTryInTheBuffer)
{
    std::vector<std::uint8_t> edid = sample_edid(0x19);
    edid[50] ^= 0x01;
    AdapterMachine m(pc::Profile {}, edid);
    EXPECT_EQ(ReadEdid(0, EdidBlock, 128), 0);
    EXPECT_TRUE(std::equal(std::begin(EdidBlock), std::end(EdidBlock), edid.begin()));
}

}
