// The S3 86C732 (Trio32): a VGA core plus the S3 extended CRTC registers with their lock
// keys, the chip id and strapping registers, the DDC serial port pins and the display
// timing behind port 0x3DA. The graphics engine and the frame buffer are left out.
#pragma once

#include "pc/io_bus.h"
#include "pc/refresh_decode.h"
#include "pc/vga_core.h"
#include "pc/video_mode.h"

#include <array>
#include <cstdint>

namespace pc {

class Machine;

namespace s3 {
    inline constexpr std::uint8_t CR2D = 0x2D; // device id, high byte
    inline constexpr std::uint8_t CR2E = 0x2E; // device id, low byte
    inline constexpr std::uint8_t CR2F = 0x2F; // revision
    inline constexpr std::uint8_t CR30 = 0x30; // chip id and revision
    inline constexpr std::uint8_t CR36 = 0x36; // configuration strapping 1
    inline constexpr std::uint8_t CR38 = 0x38; // register lock 1
    inline constexpr std::uint8_t CR39 = 0x39; // register lock 2
    inline constexpr std::uint8_t CR3F = 0x3F; // last register behind lock 1
    inline constexpr std::uint8_t CR40 = 0x40; // first register behind lock 2
    inline constexpr std::uint8_t CR41 = 0x41; // BIOS flag register: refresh fields
    inline constexpr std::uint8_t CR52 = 0x52; // BIOS flag register: refresh fields
    inline constexpr std::uint8_t CR55 = 0x55; // extended DAC control
    inline constexpr std::uint8_t CR5C = 0x5C; // general output port: DDC line drive

    // The key values the chip's own software writes.
    inline constexpr std::uint8_t Cr38Key = 0x48;
    inline constexpr std::uint8_t Cr39Key = 0xA5;
    // What a read of a locked register gives: nothing drives the data bus.
    inline constexpr std::uint8_t OpenBus = 0xFF;

    inline constexpr std::uint8_t Cr55DdcRead = 0x04;
    inline constexpr std::uint8_t Cr5cSdaLow = 0x10;
    inline constexpr std::uint8_t Cr5cSclLow = 0x20;

    // Port 0x3DA.
    inline constexpr std::uint8_t StatusDisplayOff = 0x01;
    inline constexpr std::uint8_t StatusVerticalRetrace = 0x08;

    // The CR36 memory-size bits for a display memory size, and the reverse.
    std::uint8_t cr36_memory_bits(unsigned memory_kb);
}

class S3Trio32 : public PortDevice {
public:
    explicit S3Trio32(Machine& machine);
    // Every register from the power-on table; the display back in VGA mode 12h.
    void reset();
    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;

    // The register contents whatever the locks say, for saving the machine's state and for
    // logs; programs go through the ports.
    std::uint8_t cr(std::uint8_t index) const;
    // Restores a saved register; chip id and strapping registers keep their wired values.
    void restore_cr(std::uint8_t index, std::uint8_t value);
    std::uint8_t crtc_index() const { return m_vga.crtc_index; }
    void restore_crtc_index(std::uint8_t index) { m_vga.crtc_index = index; }
    // Whether the value differs from the one the chip powers up with.
    bool differs_from_power_on(std::uint8_t index) const;

    // A mode set: the BIOS programs the CRTC for the mode at the rate the refresh fields
    // select now. Later writes to the fields take effect at the next mode set.
    void set_mode(VideoMode const& mode);
    // Puts back a mode and rate saved while the machine stayed on.
    void restore_mode(VideoMode const& mode, RefreshRate rate);
    VideoMode const& mode() const { return m_mode; }
    RefreshRate refresh() const { return m_rate; }

    bool in_vertical_retrace() const;

private:
    bool lock1_open() const;
    bool lock2_open() const;
    bool accessible(std::uint8_t index) const;
    bool read_only(std::uint8_t index) const;
    std::uint8_t power_on_value(std::uint8_t index) const;
    void drive_ddc_lines();
    std::uint8_t input_status() const;
    void start_timing();

    Machine& m_machine;
    VgaCore m_vga;
    std::array<std::uint8_t, 256> m_cr {};
    VideoMode m_mode = VgaMode;
    RefreshRate m_rate;
    // The display timing of the current mode, in virtual nanoseconds. The field and line
    // starts only move forward, which keeps the frequent 0x3DA poll free of divisions.
    struct Timing {
        std::uint64_t field_ns = 1;
        std::uint64_t line_ns = 1;
        std::uint64_t sync_start_ns = 0;
        std::uint64_t blank_start_ns = 0;
        std::uint64_t hblank_start_ns = 0;
        mutable std::uint64_t field_start = 0;
        mutable std::uint64_t line_start = 0;
    } m_timing;
};

}
