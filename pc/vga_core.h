// The standard VGA part of the adapter that the S3 extensions sit on: the CRTC index latch
// with registers CR00-CR18, and the colour DAC (0x3C6-0x3C9). The sequencer, graphics and
// attribute controllers are left out; nothing here draws.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

namespace vga {
    inline constexpr std::uint16_t DacMask = 0x3C6;
    inline constexpr std::uint16_t DacReadIndex = 0x3C7;
    inline constexpr std::uint16_t DacWriteIndex = 0x3C8;
    inline constexpr std::uint16_t DacData = 0x3C9;
    inline constexpr std::uint16_t CrtcIndex = 0x3D4;
    inline constexpr std::uint16_t CrtcData = 0x3D5;
    inline constexpr std::uint16_t InputStatus1 = 0x3DA;

    inline constexpr std::uint8_t CR07 = 0x07;
    inline constexpr std::uint8_t CR11 = 0x11;
    inline constexpr std::uint8_t LastStandardCr = 0x18;
}

struct VgaCore {
    std::uint8_t crtc_index = 0;
    std::array<std::uint8_t, vga::LastStandardCr + 1> cr {};

    std::uint8_t dac_mask = 0xFF;
    std::uint8_t dac_write_index = 0;
    std::uint8_t dac_read_index = 0;
    // Which of red, green, blue the next data access takes.
    std::uint8_t dac_component = 0;
    bool dac_reading = false;
    std::array<std::uint8_t, 256 * 3> palette {};

    // CR00-CR18 and the DAC at power-on: the timing of mode 12h, a black palette.
    void reset();

    std::uint8_t read_cr(std::uint8_t index) const;
    void write_cr(std::uint8_t index, std::uint8_t value);

    std::uint8_t read_dac(std::uint16_t port);
    void write_dac(std::uint16_t port, std::uint8_t value);
};

}
