// The extended register frame against the Trio32 model: the access lands, and the CRTC
// index and both lock registers are what they were, so a locked chip stays locked.
#include "adapter_machine.h"
#include "s3/crtc_ext.h"

#include <gtest/gtest.h>

namespace {

using testing_adapter::AdapterMachine;

struct LockState {
    unsigned cr38;
    unsigned cr39;
};

const LockState LockStates[] = {
    { 0x00, 0x00 },
    { 0x48, 0x00 },
    { 0x00, 0xA5 },
    { 0x48, 0xA5 },
    { 0x47, 0xA4 },
};
const unsigned StartIndexes[] = { 0x00, 0x11, 0x38, 0x39, 0x41, 0x5C };

TEST(RegisterFrame, LeavesIndexAndLocksAsFound)
{
    AdapterMachine m;
    for (auto const& lock : LockStates) {
        for (unsigned start : StartIndexes) {
            SCOPED_TRACE(testing::Message()
                << std::hex << "CR38 " << lock.cr38 << " CR39 " << lock.cr39 << " index " << start);
            AdapterMachine::poke_cr(0x38, lock.cr38);
            AdapterMachine::poke_cr(0x39, lock.cr39);
            AdapterMachine::set_index(start);

            WriteCrtcExt(CR41, 0x5A);
            EXPECT_EQ(AdapterMachine::index(), start);
            EXPECT_EQ(ReadCrtcExt(CR41), 0x5A);
            EXPECT_EQ(AdapterMachine::index(), start);

            EXPECT_EQ(AdapterMachine::peek_cr(0x38), lock.cr38);
            EXPECT_EQ(AdapterMachine::peek_cr(0x39), lock.cr39);
        }
    }
}

TEST(RegisterFrame, LockedChipStaysLockedAfterAccess)
{
    AdapterMachine m;
    AdapterMachine::poke_cr(0x38, 0x00);
    AdapterMachine::poke_cr(0x39, 0x00);
    WriteCrtcExt(CR52, 0x30);
    ASSERT_EQ(ReadCrtcExt(CR52), 0x30);

    // Without the keys, CR40 and up answer with the open bus and ignore writes.
    EXPECT_EQ(AdapterMachine::peek_cr(0x52), 0xFFu);
    AdapterMachine::poke_cr(0x52, 0x70);
    EXPECT_EQ(ReadCrtcExt(CR52), 0x30);
    EXPECT_NE(AdapterMachine::peek_cr(0x30), static_cast<unsigned>(ReadCrtcExt(CR30)));
}

TEST(RegisterFrame, WritesOnlyTheLowByte)
{
    AdapterMachine m;
    WriteCrtcExt(CR41 | 0x100, 0x1A5);
    EXPECT_EQ(ReadCrtcExt(CR41), 0xA5);
    EXPECT_EQ(ReadCrtcExt(CR41 | 0x300), 0xA5);
}

}
