// The CMOS clock chip behind ports 0x70/0x71. FIXME: only the shape.
#pragma once

#include "pc/io_bus.h"

#include <array>

namespace pc {

class Machine;

class Cmos : public PortDevice {
public:
    explicit Cmos(Machine& machine);
    void reset();
    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;
    std::array<std::uint8_t, 128>& bytes() { return m_bytes; }

private:
    Machine& m_machine;
    std::uint8_t m_index = 0;
    std::array<std::uint8_t, 128> m_bytes {};
};

}
