// Adapter identification on machines fitted in different ways: the BIOS signature, the
// chip model from CR30/CR2E and the memory size code from CR36.
#include "adapter_machine.h"
#include "pc/profile.h"
#include "s3/adapter_id.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

using testing_adapter::AdapterMachine;

// Checks adapter identification against a simulated machine whose profile is varied case by case.
// The table tests fill a pc::Profile, build an AdapterMachine from it, which powers it on and
// makes it current, and then call the function under test, which takes no arguments and sees only
// that machine. This first test needs no machine: it ties the programs' signature constants to the
// simulator's defaults.
TEST(AdapterId, ProgramsLookForTheSignatureTheBoardsCarry)
{
    EXPECT_STREQ(BIOS_SIGNATURE, pc::DefaultBiosSignature);
    EXPECT_EQ(std::strlen(BIOS_SIGNATURE), 4u);
    EXPECT_EQ(BIOS_SIGNATURE_OFFSET, pc::DefaultBiosSignatureOffset);
}

// The failing rows differ from a good one in letter case, a single letter or the offset, including
// one byte too far and the same place in the upper half of a 64 KB ROM. An empty offset is shown
// as -1 in the trace.
TEST(AdapterId, SignatureMustMatchExactlyAtItsOffset)
{
    struct Case {
        char const* letters;
        std::optional<std::uint16_t> offset;
        unsigned rom_kb;
        int found;
    };
    const Case cases[] = {
        { "VSTL", 0x7FF0, 32, 1 },
        { "VSTL", 0x7FF0, 64, 1 },
        { "vstl", 0x7FF0, 32, 0 },
        { "VSTl", 0x7FF0, 32, 0 },
        { "XSTL", 0x7FF0, 32, 0 },
        { "VSTL", 0x7FF1, 32, 0 },
        { "VSTL", 0x0000, 32, 0 },
        { "VSTL", 0xFFF0, 64, 0 },
        { "VSTL", std::nullopt, 32, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.letters << " at " << (c.offset ? int(*c.offset) : -1) << " in " << c.rom_kb << " KB");
        pc::Profile p;
        p.bios_signature = c.letters;
        p.bios_signature_offset = c.offset;
        p.rom_kb = c.rom_kb;
        // Built inside the loop, so the machine lasts for one case and nothing carries over to the
        // next.
        AdapterMachine m(p);
        EXPECT_EQ(HasBiosSignature(), c.found);
    }
}

// CR30 values 0xE0, 0xE1 and 0xEF all give 732, so its low digit does not count. In the 0xE family
// CR2E picks the model and an unknown value gives 0, while 0x90 and 0x91 give 928 with different
// CR2E values.
TEST(AdapterId, ChipModelFromFamilyAndRevision)
{
    struct Case {
        std::uint8_t cr30, cr2e;
        int id;
    };
    const Case cases[] = {
        { 0xE1, 0x10, 732 },
        { 0xE0, 0x10, 732 },
        { 0xEF, 0x10, 732 },
        { 0xE1, 0x11, 764 },
        { 0xE1, 0x80, 866 },
        { 0xE1, 0x90, 868 },
        { 0xE1, 0xB0, 968 },
        { 0xE1, 0xF0, 968 },
        { 0xE1, 0x12, 0 },
        { 0xE1, 0x00, 0 },
        { 0x90, 0x10, 928 },
        { 0x91, 0x00, 928 },
        { 0xA5, 0x10, 805 },
        { 0xC0, 0x11, 864 },
        { 0xD1, 0xF0, 964 },
        { 0x81, 0x10, 0 },
        { 0xF0, 0x10, 0 },
        { 0x00, 0x10, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.cr30) << "/" << int(c.cr2e));
        pc::Profile p;
        p.chip_cr30 = c.cr30;
        p.chip_cr2e = c.cr2e;
        AdapterMachine m(p);
        EXPECT_EQ(GetChipId(), c.id);
    }
}

TEST(AdapterId, MemorySizeCodeFromCR36)
{
    struct Case {
        unsigned memory_kb;
        int code;
    };
    // From 1024 KB up the code equals the size in megabytes; 512 KB expects -1.
    const Case cases[] = { { 512, -1 }, { 1024, 1 }, { 2048, 2 }, { 3072, 3 }, { 4096, 4 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.memory_kb);
        pc::Profile p;
        p.memory_kb = c.memory_kb;
        AdapterMachine m(p);
        EXPECT_EQ(GetMemorySizeCode(), c.code);
    }
}

}
