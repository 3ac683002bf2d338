// Port 0x3DA's vertical retrace bit against the virtual clock, and the rate a mode set
// decodes from the refresh fields.
#include "pc/tests/machine_fixture.h"

#include <gtest/gtest.h>

namespace pc::test {
namespace {

struct Measured {
    std::uint64_t period_ns;
    std::uint64_t retrace_ns;
};

// Polls 0x3DA like a program waiting for the retrace: every read costs one bus cycle.
Measured measure_retrace(Rig& rig)
{
    auto& clock = rig.machine->clock();
    auto wait_edge = [&](bool to) {
        while (bool(rig.in(0x3DA) & 0x08) != to) { }
        return clock.now_ns();
    };
    wait_edge(false);
    std::uint64_t start = wait_edge(true);
    std::uint64_t end = wait_edge(false);
    std::uint64_t next = wait_edge(true);
    return { next - start, end - start };
}

TEST(Retrace, PeriodAndSyncWidthFollowTheRate)
{
    struct Case {
        char const* name;
        std::uint16_t mode; // 0: no mode set since power-on
        std::uint8_t cr52;
        unsigned hz;
        std::uint64_t sync_ns;
    };
    // 640x480 has 525 lines with a two-line sync.
    Case const cases[] = {
        { "power-on VGA", 0, 0x00, 60, 1'000'000'000ull / 60 * 2 / 525 },
        { "640x480x8 field 2", 0x101, 0x20, 75, 1'000'000'000ull / 75 * 2 / 525 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        if (c.mode) {
            rig.unlock();
            rig.write_cr(0x52, c.cr52);
            ASSERT_TRUE(rig.machine->set_mode(c.mode));
        }
        EXPECT_EQ(rig.machine->refresh_hz(), c.hz);
        Measured m = measure_retrace(rig);
        std::uint64_t period = 1'000'000'000ull / c.hz;
        // Edges are seen to within one port read.
        EXPECT_NEAR(double(m.period_ns), double(period), 2.0 * Clock::PortAccessNs);
        EXPECT_NEAR(double(m.retrace_ns), double(c.sync_ns), 2.0 * Clock::PortAccessNs);
    }
}

TEST(Retrace, FieldWriteChangesTheRateOnlyAtTheNextModeSet)
{
    Rig rig;
    rig.unlock();
    rig.write_cr(0x52, 0x30);
    ASSERT_TRUE(rig.machine->set_mode(0x101));
    EXPECT_EQ(rig.machine->refresh().text(), "85 Hz");
    rig.write_cr(0x52, 0x10);
    EXPECT_EQ(rig.machine->refresh().text(), "85 Hz");
    EXPECT_NEAR(double(measure_retrace(rig).period_ns), 1e9 / 85, 2.0 * Clock::PortAccessNs);
    ASSERT_TRUE(rig.machine->set_mode(0x101));
    EXPECT_EQ(rig.machine->refresh().text(), "72 Hz");
}

TEST(Retrace, ModeSetDecodesTheFieldOfItsOwnResolution)
{
    struct Case {
        std::uint16_t mode;
        std::uint8_t cr41;
        std::uint8_t cr52;
        char const* rate;
    };
    Case const cases[] = {
        { 0x0012, 0xFF, 0xFF, "60 Hz" }, // VGA timing has no field
        { 0x0101, 0xFF, 0x8F, "60 Hz" }, // CR52 bits 6-4 clear
        { 0x0101, 0x00, 0x70, "85 Hz" },
        { 0x0111, 0x00, 0x70, "75 Hz" }, // 64K colours stop at 75 Hz
        { 0x0112, 0x00, 0x20, "60 Hz" },
        { 0x0103, 0x00, 0x00, "56 Hz" },
        { 0x0103, 0x02, 0x00, "85 Hz" }, // field 4: CR41 bit 1 is the field's top bit
        { 0x0103, 0x01, 0x80, "75 Hz" }, // field 3
        { 0x0114, 0x00, 0x00, "60 Hz" },
        { 0x0105, 0x04, 0x00, "87 Hz(I)" }, // field 1
        { 0x0105, 0x08, 0x00, "60 Hz" }, // field 2
        { 0x0105, 0x10, 0x00, "75 Hz" }, // field 4
        { 0x0117, 0x10, 0x00, "87 Hz(I)" },
        { 0x0106, 0xC0, 0x00, "75 Hz" }, // field 6, 16 colours
        { 0x0107, 0xA0, 0x00, "60 Hz" }, // field 5, 256 colours stop at 60 Hz
        { 0x0107, 0x60, 0x00, "87 Hz(I)" }, // field 3
        { 0x1152, 0xFF, 0xFF, "60 Hz" },
        { 0x1600, 0x00, 0x00, "98 Hz(I)" },
    };
    Profile p;
    p.memory_kb = 4096;
    Rig rig(p);
    rig.unlock();
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mode << " CR41=" << int(c.cr41) << " CR52=" << int(c.cr52));
        rig.write_cr(0x41, c.cr41);
        rig.write_cr(0x52, c.cr52);
        ASSERT_TRUE(rig.machine->set_mode(c.mode));
        EXPECT_EQ(rig.machine->refresh().text(), c.rate);
    }
}

TEST(Retrace, InterlacedFieldsRetraceAtTheFieldRate)
{
    Rig rig;
    ASSERT_TRUE(rig.machine->set_mode(0x105));
    ASSERT_TRUE(rig.machine->refresh().interlaced);
    EXPECT_NEAR(double(measure_retrace(rig).period_ns), 1e9 / 87, 2.0 * Clock::PortAccessNs);
}

}
}
