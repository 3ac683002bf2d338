// The EDID block check: the fixed header and a byte sum of 0 modulo 256.
#include "s3/ddc_bus.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Block = std::array<BYTE, 128>;

// A block with the header whose remaining bytes make the sum come to `sum`.
Block block_summing_to(unsigned sum)
{
    Block b {};
    const BYTE header[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
    for (int i = 0; i < 8; ++i)
        b[i] = header[i];
    unsigned left = sum - 6 * 0xFF;
    for (int i = 8; i < 128 && left; ++i) {
        BYTE v = static_cast<BYTE>(left > 0xFF ? 0xFF : left);
        b[i] = v;
        left -= v;
    }
    return b;
}

TEST(EdidCheck, OnlyTheLowByteOfTheSumCounts)
{
    struct Case {
        unsigned sum;
        int valid;
    };
    const Case cases[] = { { 7936, 1 }, { 7937, 0 }, { 1536, 1 }, { 1791, 0 }, { 2048, 1 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.sum);
        Block b = block_summing_to(c.sum);
        EXPECT_EQ(EdidSum(b.data()), c.sum);
        EXPECT_EQ(IsValidEdid(b.data()), c.valid);
    }
}

TEST(EdidCheck, OneMoreInAnyByteSpoilsAValidBlock)
{
    Block good = block_summing_to(7936);
    ASSERT_EQ(IsValidEdid(good.data()), 1);
    for (int i : { 8, 9, 64, 126, 127 }) {
        SCOPED_TRACE(i);
        Block b = good;
        b[i] = static_cast<BYTE>(b[i] + 1);
        EXPECT_EQ(IsValidEdid(b.data()), 0);
    }
}

TEST(EdidCheck, AnyHeaderByteWrongIsNotValid)
{
    Block good = block_summing_to(2048);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Block b = good;
        // Move one unit from the header into the body, so the sum still comes to 0 mod 256.
        b[i] = static_cast<BYTE>(b[i] ^ 0x01);
        b[100] = static_cast<BYTE>(b[100] + (good[i] & 1 ? 1 : -1));
        EXPECT_EQ(EdidSum(b.data()) & 0xFF, 0);
        EXPECT_EQ(IsValidEdid(b.data()), 0);
    }
}

}
