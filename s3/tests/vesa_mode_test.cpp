// GetVesaMode over every resolution and colour identifier, and values outside them.
#include "s3/mode_state.h"

#include <gtest/gtest.h>

namespace {

// One row for identifiers outside the mode table: the two inputs and the result GetVesaMode must
// return and store.
struct VesaCase {
    short resolution;
    short colors;
    short mode;
};

TEST(VesaMode, MapsEveryPairOfTheModeTable)
{
    constexpr short Res[] = { 101, 102, 103, 104, 105, 106 };
    // Rows follow Res and columns are ColorsID 111 to 115, so ResolutionID 104 with ColorsID 114
    // expects Modes[3][3], which is 0x1152 for column 112 only and otherwise 0. A 0 marks a pair
    // that has no mode.
    constexpr short Modes[6][5] = {
        { 0, 0x101, 0x110, 0x111, 0x112 },
        { 0x102, 0x103, 0x113, 0x114, 0x115 },
        { 0x104, 0x105, 0x116, 0x117, 0 },
        { 0, 0x1152, 0, 0, 0 },
        { 0x106, 0x107, 0, 0, 0 },
        { 0, 0x1600, 0, 0, 0 },
    };
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE(testing::Message() << Res[r] << "/" << 111 + c);
            ModeState.ResolutionID = Res[r];
            ModeState.ColorsID = static_cast<short>(111 + c);
            // No entry is -1, so the second check proves the result was stored, a 0 included.
            ModeState.VesaMode = -1;
            EXPECT_EQ(GetVesaMode(), Modes[r][c]);
            EXPECT_EQ(ModeState.VesaMode, Modes[r][c]);
        }
    }
}

TEST(VesaMode, IdentifiersOutsideTheTableGiveNoMode)
{
    // The first four rows put one identifier a single step outside its range, 101 to 106 or 111 to
    // 115, and keep the other valid; the last two put both outside.
    const VesaCase cases[] = {
        { 100, 112, 0 },
        { 107, 112, 0 },
        { 101, 110, 0 },
        { 102, 116, 0 },
        { 0, 0, 0 },
        { -1, -1, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resolution << "/" << c.colors);
        ModeState.ResolutionID = c.resolution;
        ModeState.ColorsID = c.colors;
        ModeState.VesaMode = 0x55;
        EXPECT_EQ(GetVesaMode(), c.mode);
        EXPECT_EQ(ModeState.VesaMode, c.mode);
    }
}

}
