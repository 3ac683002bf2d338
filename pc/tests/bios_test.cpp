// The video BIOS: the ROM image at C000 and the VESA services of INT 10h.
#include "pc/tests/machine_fixture.h"
#include "pc/video_bios.h"

#include <gtest/gtest.h>

#include <string>

namespace pc::test {
namespace {

// Exercises the video BIOS from the guest's side, reading ROM bytes through segment C000 and
// calling INT 10h with register values. A test fills in a Profile first and then builds a Rig from
// it, because the Rig's constructor creates the machine and powers it on. Table-driven tests build
// a new Rig for each profile they try, while the monitor tests keep one Rig so that state carries
// from call to call. A listener on the monitor records power changes, which lets those tests check
// the sequence as well as the final state.
std::string rom_text(Machine& m, std::uint16_t offset, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += char(m.read_memory(0xC000, std::uint16_t(offset + i)));
    return s;
}

TEST(BiosRom, ImageIsAnOptionRomOfItsSizeAndFloatsBeyond)
{
    for (unsigned kb : { 32u, 64u }) {
        SCOPED_TRACE(kb);
        Profile p;
        p.rom_kb = kb;
        Rig rig(p);
        Machine& m = *rig.machine;
        EXPECT_EQ(m.read_memory(0xC000, 0), 0x55);
        EXPECT_EQ(m.read_memory(0xC000, 1), 0xAA);
        // The size byte counts 512-byte units, so 32 KB gives 64 and 64 KB gives 128, both within
        // one byte.
        EXPECT_EQ(m.read_memory(0xC000, 2), kb * 2);
        unsigned sum = 0;
        // The counter is wider than 16 bits because the 64 KB image needs it to reach 65536; the
        // cast narrows only the offset.
        for (unsigned off = 0; off < kb * 1024; ++off)
            sum += m.read_memory(0xC000, std::uint16_t(off));
        EXPECT_EQ(sum & 0xFF, 0u) << "option ROM bytes add up to zero";
        EXPECT_NE(m.read_memory(0xC000, std::uint16_t(kb * 1024 - 1)), 0xFF) << "last byte of the image";
        // Only the smaller image leaves room in the segment: with 64 KB, offset 0x8000 still lies
        // inside the ROM.
        if (kb == 32) {
            EXPECT_EQ(m.read_memory(0xC000, 0x8000), 0xFF);
        }
        // D000:0000 is 0x10000 bytes above C000:0000, the first address after even the larger
        // image.
        EXPECT_EQ(m.read_memory(0xD000, 0), 0xFF);
    }
}

TEST(BiosRom, SignatureSitsWhereTheProfilePutsIt)
{
    struct Case {
        unsigned rom_kb;
        std::optional<std::uint16_t> offset;
        std::uint16_t look_at;
        bool found;
    };
    // The row at offset 0 puts the text over the 55 AA header, and the rows at 0xFFFC and 0x7FFC
    // fill the last four bytes of their image. The byte sum must still come to zero with the text
    // left intact.
    Case const cases[] = {
        { 32, 0x7FF0, 0x7FF0, true },
        { 32, 0x0000, 0x0000, true },
        { 64, 0xFFFC, 0xFFFC, true },
        { 32, 0x7FFC, 0x7FFC, true },
        { 32, 0xFFFC, 0xFFFC, false }, // past a 32 KB image: the bus floats there
        { 32, std::nullopt, 0x7FF0, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rom_kb << " KB at " << std::hex << c.look_at);
        Profile p;
        p.rom_kb = c.rom_kb;
        p.bios_signature = "QZ4x";
        p.bios_signature_offset = c.offset;
        Rig rig(p);
        // Comparing the match with the flag lets one table hold both present and absent
        // signatures.
        EXPECT_EQ(rom_text(*rig.machine, c.look_at, 4) == "QZ4x", c.found);
        unsigned sum = 0;
        for (unsigned off = 0; off < c.rom_kb * 1024; ++off)
            sum += rig.machine->read_memory(0xC000, std::uint16_t(off));
        EXPECT_EQ(sum & 0xFF, 0u);
    }
    Rig plain;
    EXPECT_EQ(rom_text(*plain.machine, DefaultBiosSignatureOffset, 4), DefaultBiosSignature);
}

TEST(Vesa, SetModeChecksTheModeAndTheMemory)
{
    struct Case {
        std::uint16_t mode;
        unsigned memory_kb;
        // AL 4F says the VESA call is supported; AH is 00 for success and 01 for failure.
        std::uint16_t ax;
    };
    // Rows come in pairs around the memory limit. Mode 0x0118, for example, is 1024x768 at 3 bytes
    // a pixel, 2,359,296 bytes: too many for 2048 KB (2,097,152) but within 3072 KB.
    Case const cases[] = {
        { 0x0101, 512, 0x004F },
        { 0x0103, 512, 0x004F }, // 480,000 bytes: an exact fit is not needed, just a fit
        { 0x0105, 512, 0x014F },
        { 0x0102, 512, 0x004F },
        { 0x0105, 1024, 0x004F },
        { 0x0107, 1024, 0x014F },
        { 0x0107, 2048, 0x004F },
        { 0x0106, 1024, 0x004F },
        { 0x0112, 1024, 0x004F }, // 24-bit packed 640x480 fits 1 MB
        { 0x0115, 1024, 0x014F },
        { 0x0118, 2048, 0x014F },
        { 0x0118, 3072, 0x004F },
        { 0x011B, 3072, 0x014F },
        { 0x011B, 4096, 0x004F },
        { 0x0012, 512, 0x004F },
        { 0x1152, 1024, 0x004F },
        { 0x1600, 1024, 0x014F },
        { 0x1600, 2048, 0x004F },
        { 0x0100, 4096, 0x014F }, // not a mode of this BIOS
        { 0x4101, 512, 0x004F }, // linear frame buffer flag
        { 0x8101, 512, 0x004F }, // keep-memory flag
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mode << " in " << std::dec << c.memory_kb << " KB");
        Profile p;
        p.memory_kb = c.memory_kb;
        // A new machine for each row means a refused mode must leave the power-on mode, 0x0012, in
        // place.
        Rig rig(p);
        BiosRegs r = rig.int10(0x4F02, c.mode);
        EXPECT_EQ(r.ax, c.ax);
        BiosRegs cur = rig.int10(0x4F03);
        EXPECT_EQ(cur.ax, 0x004F);
        // The mask drops flag bits 14 and 15, so setting 0x4101 or 0x8101 reads back as 0x0101.
        EXPECT_EQ(cur.bx, c.ax == 0x004F ? (c.mode & 0x3FFF) : 0x0012) << "a failed set keeps the old mode";
    }
}

TEST(Vesa, PowerStatesAreSetReadAndReported)
{
    Rig rig;
    std::vector<DpmsState> changes;
    rig.machine->monitor().on_dpms_change([&](DpmsState s) { changes.push_back(s); });
    BiosRegs caps = rig.int10(0x4F10, 0x0000);
    EXPECT_EQ(caps.ax, 0x004F);
    // The mask has one bit per state: 1 for stand-by, 2 for suspend, 4 for off.
    EXPECT_EQ(caps.bx >> 8, 0x07) << "stand-by, suspend and off";
    struct Case {
        std::uint8_t bh;
        std::uint16_t ax;
        DpmsState state;
    };
    Case const cases[] = {
        { 0x01, 0x004F, DpmsState::Standby },
        { 0x02, 0x004F, DpmsState::Suspend },
        { 0x02, 0x004F, DpmsState::Suspend },
        { 0x04, 0x004F, DpmsState::Off },
        { 0x03, 0x014F, DpmsState::Off }, // not a state: nothing changes
        { 0x00, 0x004F, DpmsState::On },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(int(c.bh));
        // BL selects the action, 01 to set and 02 to read, and BH carries the state, so suspend is
        // sent as 0x0201.
        EXPECT_EQ(rig.int10(0x4F10, std::uint16_t(c.bh << 8 | 0x01)).ax, c.ax);
        EXPECT_EQ(rig.machine->monitor().dpms(), c.state);
        BiosRegs get = rig.int10(0x4F10, 0x0002);
        EXPECT_EQ(get.ax, 0x004F);
        // Off is compared with its BIOS code 4. The other states are compared by enum value, so
        // DpmsState must keep their numbers equal to the BIOS codes.
        EXPECT_EQ(get.bx >> 8, c.state == DpmsState::Off ? 4 : int(c.state));
    }
    // Six calls give four entries, since the repeated suspend and the refused state 3 add none.
    std::vector<DpmsState> const expected = { DpmsState::Standby, DpmsState::Suspend, DpmsState::Off, DpmsState::On };
    EXPECT_EQ(changes, expected) << "the listener hears real changes only";
}

TEST(Vesa, AModeSetOrAPowerOnWakesTheMonitor)
{
    Rig rig;
    std::vector<DpmsState> changes;
    rig.machine->monitor().on_dpms_change([&](DpmsState s) { changes.push_back(s); });
    for (std::uint8_t bh : { 0x01, 0x02, 0x04 }) {
        SCOPED_TRACE(int(bh));
        rig.int10(0x4F10, std::uint16_t(bh << 8 | 0x01));
        // Without this check, a monitor that had never gone to sleep would pass the wake-up test
        // below.
        ASSERT_NE(rig.machine->monitor().dpms(), DpmsState::On);
        EXPECT_EQ(rig.int10(0x4F02, 0x0101).ax, 0x004F);
        EXPECT_EQ(rig.machine->monitor().dpms(), DpmsState::On);
    }
    // A mode the adapter refuses sets nothing, so the monitor sleeps on.
    rig.int10(0x4F10, 0x0101);
    EXPECT_EQ(rig.int10(0x4F02, 0x0199).ax, 0x014F);
    EXPECT_EQ(rig.machine->monitor().dpms(), DpmsState::Standby);
    // The same machine is powered on a second time, with the listener still attached.
    rig.machine->power_on();
    EXPECT_EQ(rig.machine->monitor().dpms(), DpmsState::On);
    std::vector<DpmsState> const expected = { DpmsState::Standby, DpmsState::On, DpmsState::Suspend, DpmsState::On,
        DpmsState::Off, DpmsState::On, DpmsState::Standby, DpmsState::On };
    EXPECT_EQ(changes, expected) << "each wake-up is heard once";
}

TEST(Vesa, BiosWithoutVesaLeavesAxAsItWas)
{
    Profile p;
    p.vesa = false;
    Rig rig(p);
    for (std::uint16_t ax : { vbe::SetMode, vbe::CurrentMode, vbe::PowerManagement }) {
        SCOPED_TRACE(ax);
        // The one BX value suits both setting calls: it is a valid mode number, and for power
        // management it asks for stand-by. Neither may take effect.
        BiosRegs r = rig.int10(ax, 0x0101);
        EXPECT_EQ(r.ax, ax);
    }
    EXPECT_EQ(rig.machine->mode(), VgaMode);
    EXPECT_EQ(rig.machine->monitor().dpms(), DpmsState::On);
}

}
}
