// The adapter's video BIOS: a read-only ROM image at C000:0000 carrying the maker's
// signature, and the INT 10h VESA services the utilities call (4F02h set mode, 4F03h
// current mode, 4F10h display power). Text-mode services and the VESA information calls,
// which need guest memory, are left out.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

class Machine;
struct BiosRegs;

namespace vbe {
    inline constexpr std::uint16_t SetMode = 0x4F02;
    inline constexpr std::uint16_t CurrentMode = 0x4F03;
    inline constexpr std::uint16_t PowerManagement = 0x4F10;
    inline constexpr std::uint16_t Success = 0x004F;
    inline constexpr std::uint16_t Failed = 0x014F;
}

class VideoBios {
public:
    explicit VideoBios(Machine& machine);
    void reset();
    // A byte of segment C000; past the end of the image the bus floats (0xFF).
    std::uint8_t rom_byte(std::uint16_t offset) const;
    std::size_t rom_size() const { return m_rom.size(); }
    void int10(BiosRegs& regs);

private:
    void build_rom();
    void set_mode(BiosRegs& regs);
    void power_management(BiosRegs& regs);

    Machine& m_machine;
    std::vector<std::uint8_t> m_rom;
};

}
