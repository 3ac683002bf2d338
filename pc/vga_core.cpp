// Standard VGA CRTC registers and colour DAC.
#include "pc/vga_core.h"

#include <cassert>

namespace pc {

namespace {

// CRTC values for 640x480, 16 colours: the mode 12h timing every VGA BIOS programs.
constexpr std::array<std::uint8_t, vga::LastStandardCr + 1> Mode12Crtc = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF,
};

// CR11 bit 7 write-protects CR00-CR07, except the line compare bit 4 of CR07.
constexpr std::uint8_t ProtectBit = 0x80;
constexpr std::uint8_t Cr07LineCompareBit = 0x10;

}

void VgaCore::reset()
{
    crtc_index = 0;
    cr = Mode12Crtc;
    dac_mask = 0xFF;
    dac_write_index = 0;
    dac_read_index = 0;
    dac_component = 0;
    dac_reading = false;
    palette.fill(0);
}

std::uint8_t VgaCore::read_cr(std::uint8_t index) const
{
    assert(index <= vga::LastStandardCr);
    return cr[index];
}

void VgaCore::write_cr(std::uint8_t index, std::uint8_t value)
{
    assert(index <= vga::LastStandardCr);
    if ((cr[vga::CR11] & ProtectBit) && index <= vga::CR07) {
        if (index == vga::CR07)
            cr[index] = (cr[index] & ~Cr07LineCompareBit) | (value & Cr07LineCompareBit);
        return;
    }
    cr[index] = value;
}

std::uint8_t VgaCore::read_dac(std::uint16_t port)
{
    switch (port) {
    case vga::DacMask:
        return dac_mask;
    case vga::DacReadIndex:
        // The DAC state: 3 after a read index was set, 0 after a write index.
        return dac_reading ? 0x03 : 0x00;
    case vga::DacWriteIndex:
        return dac_write_index;
    case vga::DacData: {
        std::uint8_t v = palette[dac_read_index * 3 + dac_component];
        if (++dac_component == 3) {
            dac_component = 0;
            ++dac_read_index;
        }
        return v;
    }
    default:
        return 0xFF;
    }
}

void VgaCore::write_dac(std::uint16_t port, std::uint8_t value)
{
    switch (port) {
    case vga::DacMask:
        dac_mask = value;
        break;
    case vga::DacReadIndex:
        dac_read_index = value;
        dac_component = 0;
        dac_reading = true;
        break;
    case vga::DacWriteIndex:
        dac_write_index = value;
        dac_component = 0;
        dac_reading = false;
        break;
    case vga::DacData:
        // The DAC keeps six bits per colour component.
        palette[dac_write_index * 3 + dac_component] = value & 0x3F;
        if (++dac_component == 3) {
            dac_component = 0;
            ++dac_write_index;
        }
        break;
    default:
        break;
    }
}

}
