// The CMOS RAM behind ports 0x70/0x71.
#include "pc/cmos.h"
#include "pc/tests/machine_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace pc::test {
namespace {

// Checks the CMOS RAM through its port pair: an index goes to 0x70, then the data moves through
// 0x71. The index stays latched in the device, so this helper writes it before every read. The
// tests cover the bytes derived from the profile, what a power-on rewrites or keeps, and image
// loading.
std::uint8_t cmos_read(Rig& rig, std::uint8_t index)
{
    rig.out(0x70, index);
    return rig.in(0x71);
}

TEST(Cmos, MemorySizeBytesComeFromTheProfile)
{
    struct Case {
        unsigned mb;
        std::uint16_t kb;
    };
    // The size counts kilobytes above the first megabyte: 48 MB gives 47 * 1024 = 48128, and 1 MB
    // gives 0.
    Case const cases[] = { { 1, 0 }, { 16, 15 * 1024 }, { 48, 47 * 1024 }, { 63, 62 * 1024 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.mb);
        Profile p;
        p.cmos_mb = c.mb;
        Rig rig(p);
        for (std::uint8_t low : { 0x17, 0x30 }) {
            std::uint16_t v = std::uint16_t(cmos_read(rig, low) | cmos_read(rig, std::uint8_t(low + 1)) << 8);
            EXPECT_EQ(v, c.kb);
        }
        unsigned sum = 0;
        for (std::uint8_t i = 0x10; i <= 0x2D; ++i)
            sum += cmos_read(rig, i);
        // The checksum is stored high byte first, unlike the size words, and covers only 0x10 to
        // 0x2D.
        EXPECT_EQ(cmos_read(rig, 0x2E) << 8 | cmos_read(rig, 0x2F), int(sum));
    }
}

TEST(Cmos, IndexIgnoresTheNmiBitAndOtherBytesSurvivePowerOn)
{
    Rig rig;
    rig.out(0x70, 0x80 | 0x40);
    rig.out(0x71, 0x5A);
    EXPECT_EQ(cmos_read(rig, 0x40), 0x5A);
    rig.out(0x70, 0x17);
    rig.out(0x71, 0x00);
    rig.machine->power_on();
    EXPECT_EQ(cmos_read(rig, 0x40), 0x5A);
    EXPECT_EQ(cmos_read(rig, 0x17) | cmos_read(rig, 0x18) << 8, 15 * 1024) << "the POST writes the size again";
    EXPECT_EQ(rig.in(0x70), 0xFF) << "the index port is write-only";
}

TEST(Cmos, LoadedImageFillsOnlyItsLength)
{
    Rig rig;
    // Longer than the 128 bytes a seven-bit index can reach, so the second load must stop at 0x7F.
    std::uint8_t image[200];
    for (unsigned i = 0; i < sizeof image; ++i)
        image[i] = std::uint8_t(i + 1);
    rig.machine->cmos().load(image, 3);
    EXPECT_EQ(cmos_read(rig, 2), 3);
    EXPECT_EQ(cmos_read(rig, 3), 0);
    rig.machine->cmos().load(image, sizeof image);
    EXPECT_EQ(cmos_read(rig, 0x7F), 0x80);
}

TEST(Cmos, RandomPortTrafficStaysInsideTheRam)
{
    Rig rig;
    std::mt19937 rng(70);
    for (int i = 0; i < 100000; ++i) {
        std::uint16_t port = std::uint16_t(0x70 + (rng() & 1));
        if (rng() & 1)
            rig.out(port, std::uint8_t(rng()));
        else
            rig.in(port);
    }
    // With bit 7 ignored, 0xFF selects 0x7F, the last byte.
    rig.out(0x70, 0xFF);
    rig.out(0x71, 0xA5);
    EXPECT_EQ(cmos_read(rig, 0x7F), 0xA5);
}

}
}
