// The refresh fields of CR41/CR52 on the chip: every list position written and read back,
// the read table for every field value, and the bits outside the field left alone.
#include "adapter_machine.h"
#include "s3/crtc_ext.h"
#include "s3/frequency_list.h"
#include "s3/mode_state.h"
#include "s3/refresh_fields.h"

#include <gtest/gtest.h>

namespace {

using testing_adapter::AdapterMachine;

// Treats the two registers as one 16-bit value with CR41 as the high byte, so a field that crosses
// from one to the other can be handled with a single shift. registers() reads them back in the
// same layout.
void set_registers(unsigned v)
{
    WriteCrtcExt(CR52, v & 0xFF);
    WriteCrtcExt(CR41, v >> 8);
}

unsigned registers() { return (static_cast<unsigned>(ReadCrtcExt(CR41)) << 8) | ReadCrtcExt(CR52); }

// Sets the ModeState values that ApplyRefreshIndex and ReadRefreshIndex work from, as neither
// takes arguments.
void select(short res, short colors, short index = 0)
{
    ModeState.ResolutionID = res;
    ModeState.ColorsID = colors;
    ModeState.RefreshIndex = index;
}

struct Field {
    short res;
    int shift;
};
// Each field is three bits wide. The one for 101 is in CR52 bits 4 to 6, while the one for 102
// takes CR52 bit 7 and CR41 bits 0 and 1. Those for 103 and 105 lie wholly in CR41, at bits 2 to 4
// and 5 to 7.
const Field Fields[] = { { 101, 4 }, { 102, 7 }, { 103, 10 }, { 105, 13 } };

struct WriteCase {
    short res, colors, index;
    int field;
};

TEST(RefreshFields, WritesTheFieldValueOfEachPosition)
{
    // The field value isn't the list position. The 102/114 list starts at 60 Hz, so position 0
    // writes 1, the value that 60 Hz has in the longer 102/111 list. For 103, position 1 writes 2,
    // and for 105 it writes 4. A position outside the list writes 0, as with 4 and -1 for 101/112.
    const WriteCase cases[] = {
        { 101, 112, 0, 0 },
        { 101, 112, 3, 3 },
        { 101, 113, 2, 2 },
        { 101, 114, 1, 1 },
        { 101, 111, 0, 0 },
        { 101, 115, 2, 0 },
        { 101, 112, 4, 0 },
        { 101, 112, -1, 0 },
        { 102, 111, 4, 4 },
        { 102, 112, 0, 0 },
        { 102, 114, 0, 1 },
        { 102, 113, 2, 3 },
        { 102, 115, 1, 2 },
        { 102, 116, 0, 1 },
        { 102, 114, 3, 0 },
        { 103, 112, 1, 2 },
        { 103, 111, 0, 0 },
        { 103, 112, 3, 4 },
        { 103, 114, 0, 0 },
        { 103, 113, 2, 0 },
        { 105, 111, 3, 6 },
        { 105, 111, 1, 4 },
        { 105, 112, 1, 4 },
        { 105, 112, 2, 0 },
        { 105, 113, 1, 0 },
    };
    AdapterMachine m;
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.res << "/" << c.colors << " position " << c.index);
        int shift = 0;
        for (auto const& f : Fields)
            if (f.res == c.res)
                shift = f.shift;
        // Start from every field bit set, so a clear shows.
        set_registers(0xFFFF);
        select(c.res, c.colors, c.index);
        ApplyRefreshIndex();
        unsigned v = registers();
        EXPECT_EQ(static_cast<int>((v >> shift) & 7), c.field);
        // Setting the field's own bits hides its value, so the result is 0xFFFF only if the other
        // thirteen bits are still set.
        EXPECT_EQ(v | (7u << shift), 0xFFFFu) << "bits outside the field changed";
        // RefreshCR52 and RefreshCR41 must end up equal to what the chip now holds.
        EXPECT_EQ(RefreshCR52, v & 0xFF);
        EXPECT_EQ(RefreshCR41, v >> 8);
    }
}

TEST(RefreshFields, ReadsEveryFieldValueAsItsListPosition)
{
    struct ReadRow {
        short res, colors;
        int position[8];
    };
    // Every field value must read as a valid position, including values that ApplyRefreshIndex
    // doesn't write for that pair. Values above the highest one used give the last position, and
    // gaps give a lower one: for 103/112, field 1 reads as 0 and fields 5 to 7 read as 3.
    const ReadRow rows[] = {
        { 101, 112, { 0, 1, 2, 3, 3, 3, 3, 3 } },
        { 101, 113, { 0, 1, 2, 2, 2, 2, 2, 2 } },
        { 101, 114, { 0, 1, 2, 2, 2, 2, 2, 2 } },
        { 101, 111, { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { 101, 115, { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { 102, 111, { 0, 1, 2, 3, 4, 4, 4, 4 } },
        { 102, 112, { 0, 1, 2, 3, 4, 4, 4, 4 } },
        { 102, 114, { 0, 0, 1, 2, 2, 2, 2, 2 } },
        { 102, 115, { 0, 0, 1, 2, 2, 2, 2, 2 } },
        { 102, 110, { 0, 0, 1, 2, 2, 2, 2, 2 } },
        { 103, 112, { 0, 0, 1, 2, 3, 3, 3, 3 } },
        { 103, 113, { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { 105, 111, { 0, 0, 0, 0, 1, 2, 3, 3 } },
        { 105, 112, { 0, 0, 0, 0, 1, 1, 1, 1 } },
        { 105, 114, { 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    AdapterMachine m;
    for (auto const& row : rows) {
        int shift = 0;
        for (auto const& f : Fields)
            if (f.res == row.res)
                shift = f.shift;
        // For 103 and field 3 the registers are set to 0x4E5A: 0x5A5A with bits 10 to 12 cleared,
        // then 3 << 10 added.
        for (unsigned field = 0; field < 8; ++field) {
            SCOPED_TRACE(testing::Message() << row.res << "/" << row.colors << " field " << field);
            // The other bits hold the complement, so a wrong field position shows.
            set_registers((~(7u << shift) & 0xFFFF & 0x5A5A) | (field << shift));
            select(row.res, row.colors);
            EXPECT_EQ(ReadRefreshIndex(), row.position[field]);
        }
    }
}

TEST(RefreshFields, EveryListPositionRoundTrips)
{
    AdapterMachine m;
    for (short res : { 101, 102, 103, 105 }) {
        for (short colors = 111; colors <= 115; ++colors) {
            int n = GetRefreshListCount(res, colors);
            // Pairs with an empty list, such as 105/113, run no passes here.
            for (short i = 0; i < n; ++i) {
                SCOPED_TRACE(testing::Message() << res << "/" << colors << " position " << i);
                set_registers(0x0000);
                select(res, colors, i);
                ApplyRefreshIndex();
                // The impossible index -9 replaces the one just applied, so the right answer can
                // only come from the registers.
                select(res, colors, -9);
                EXPECT_EQ(ReadRefreshIndex(), i);
            }
        }
    }
}

TEST(RefreshFields, ResolutionsWithoutAFieldWriteTheRegistersBackUnchanged)
{
    AdapterMachine m;
    for (short res : { 104, 106, 100, 107 }) {
        SCOPED_TRACE(res);
        set_registers(0xC35A);
        select(res, 112, 0);
        // 0xFFFF can't be a register byte, so the checks below prove that both variables were
        // loaded even though no field was changed.
        RefreshCR52 = RefreshCR41 = 0xFFFF;
        ApplyRefreshIndex();
        EXPECT_EQ(registers(), 0xC35Au);
        EXPECT_EQ(RefreshCR52, 0x5A);
        EXPECT_EQ(RefreshCR41, 0xC3);
        EXPECT_EQ(ReadRefreshIndex(), 0);
    }
}

TEST(RefreshFields, RateAt1280KeepsCR52AndTheOtherCR41Bits)
{
    AdapterMachine m;
    // CR41 starts as 0x1F, with its top three bits clear. Position 3 of 105/111 writes field value
    // 6, which sets bits 7 and 6 and gives 0xDF.
    set_registers(0x1F5A);
    select(105, 111, 3);
    ApplyRefreshIndex();
    EXPECT_EQ(ReadCrtcExt(CR41), 0xDF);
    EXPECT_EQ(ReadCrtcExt(CR52), 0x5A);
}

}
