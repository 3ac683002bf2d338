// The video BIOS: ROM image at C000:0000 and the INT 10h services. FIXME: only the shape.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

class Machine;
struct BiosRegs;

class VideoBios {
public:
    explicit VideoBios(Machine& machine);
    void reset();
    std::uint8_t rom_byte(std::uint16_t offset) const;
    void int10(BiosRegs& regs);

private:
    Machine& m_machine;
    std::vector<std::uint8_t> m_rom;
};

}
