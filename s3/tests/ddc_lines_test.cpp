// The DDC line operations, the clock-stretching wait, the line test and the DDC presence
// check, against the Trio32 model and its monitor.
#include "adapter_machine.h"
#include "s3/crtc_ext.h"
#include "s3/ddc_bus.h"
#include "s3/ddc_lines.h"

#include <gtest/gtest.h>

namespace {

using testing_adapter::AdapterMachine;

TEST(DdcLines, LinesFollowWhatIsDrivenAndOtherCR5CBitsStay)
{
    AdapterMachine m;
    WriteCrtcExt(CR5C, 0x0C);
    struct Step {
        int scl, sda;
    };
    const Step steps[] = { { 1, 1 }, { 0, 1 }, { 0, 0 }, { 1, 0 }, { 1, 1 } };
    for (auto const& s : steps) {
        SCOPED_TRACE(testing::Message() << "SCL " << s.scl << " SDA " << s.sda);
        SetSda(s.sda);
        SetScl(s.scl);
        EXPECT_EQ(GetScl(), s.scl);
        EXPECT_EQ(GetSda(), s.sda);
        EXPECT_EQ(ReadDdcControl() & 0xCF, 0x0C);
        EXPECT_EQ(ReadDdcControl() & 0x30, (s.scl ? 0 : 0x20) | (s.sda ? 0 : 0x10));
    }
}

TEST(DdcLines, LineReadLeavesCR55AsFound)
{
    AdapterMachine m;
    for (int v : { 0x00, 0x04, 0x41, 0xFB }) {
        SCOPED_TRACE(v);
        WriteCrtcExt(CR55, v);
        ReadDdcLines();
        EXPECT_EQ(ReadCrtcExt(CR55), v);
    }
}

TEST(DdcLines, WaitWithoutLookingStillClearsTheBusError)
{
    AdapterMachine m;
    DdcBusError = 1;
    DdcWaitEnabled = 0;
    std::uint64_t before = m.machine->bus().access_count();
    EXPECT_EQ(WaitSclHigh(), 1);
    EXPECT_EQ(m.machine->bus().access_count(), before);
    EXPECT_EQ(DdcBusError, 0);
    DdcWaitEnabled = 1;
}

TEST(DdcLines, ReleasedClockIsHighAfterTheShortLook)
{
    AdapterMachine m;
    DdcBusError = 1;
    EXPECT_EQ(WaitSclHigh(), 1);
    EXPECT_EQ(DdcBusError, 0);
}

TEST(DdcLines, PresentOnTheTrio32WithWorkingLines)
{
    AdapterMachine m;
    EXPECT_EQ(IsDdc2Present(), 1);
    EXPECT_EQ(DdcWaitEnabled, 1);
    // Both lines are released after a success.
    EXPECT_EQ(ReadDdcControl() & 0x30, 0);
}

TEST(DdcLines, PresentNeedsNoEdidOnlyTheLines)
{
    AdapterMachine m(pc::Profile {}, {});
    EXPECT_EQ(IsDdc2Present(), 1);
}

TEST(DdcLines, OtherChipsAreNotTestedAndCR5CIsLeftAlone)
{
    struct Case {
        std::uint8_t cr30, cr2e;
    };
    const Case cases[] = { { 0xE1, 0x11 }, { 0xE1, 0xF0 }, { 0xD1, 0x10 }, { 0x91, 0x10 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.cr30) << "/" << int(c.cr2e));
        pc::Profile p;
        p.chip_cr30 = c.cr30;
        p.chip_cr2e = c.cr2e;
        AdapterMachine m(p);
        WriteCrtcExt(CR5C, 0x2A);
        EXPECT_EQ(IsDdc2Present(), 0);
        EXPECT_EQ(ReadCrtcExt(CR5C), 0x2A);
    }
}

TEST(DdcLines, BoardWithClockStuckHighFailsAndKeepsTheClockDriven)
{
    pc::Profile p;
    p.monitor_fault = pc::MonitorFault::SclStuckHigh;
    AdapterMachine m(p);
    EXPECT_EQ(TestDdcLines(), 0);
    EXPECT_EQ(ReadDdcControl() & 0x30, 0x20);
    EXPECT_EQ(DdcWaitEnabled, 1);
    EXPECT_EQ(IsDdc2Present(), 0);
}

TEST(DdcLines, RetraceWaitsEndOnABusThatNeverChanges)
{
    // With no machine the bus floats high: the retrace bit never clears and the clock
    // reads high even while driven low. The bounded waits let the test give up.
    EXPECT_EQ(TestDdcLines(), 0);
    EXPECT_EQ(DdcWaitEnabled, 1);
}

TEST(DdcLines, LineTestWaitsForTheRetrace)
{
    AdapterMachine m;
    std::uint64_t start = m.machine->clock().now_ns();
    ASSERT_EQ(TestDdcLines(), 1);
    // Two retrace starts: at least one whole frame of virtual time, at most three.
    std::uint64_t elapsed = m.machine->clock().now_ns() - start;
    EXPECT_GT(elapsed, 1'000'000'000ull / 90);
    EXPECT_LT(elapsed, 3 * 1'000'000'000ull / 40);
}

}
