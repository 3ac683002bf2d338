// The CMOS RAM of the real-time clock chip behind ports 0x70 (index) and 0x71 (data): 128
// bytes. The clock itself and its alarm and update interrupts are left out; the memory
// size bytes are written from the profile at power-on, the rest persists in cmos.bin.
#pragma once

#include "pc/io_bus.h"

#include <array>
#include <cstdint>

namespace pc {

class Machine;

namespace cmos {
    inline constexpr std::uint16_t IndexPort = 0x70;
    inline constexpr std::uint16_t DataPort = 0x71;
    inline constexpr std::uint8_t ExtendedMemoryLow = 0x17;
    inline constexpr std::uint8_t ExtendedMemoryHigh = 0x18;
    inline constexpr std::uint8_t ChecksumHigh = 0x2E;
    inline constexpr std::uint8_t ChecksumLow = 0x2F;
    inline constexpr std::uint8_t FoundMemoryLow = 0x30;
    inline constexpr std::uint8_t FoundMemoryHigh = 0x31;
}

class Cmos : public PortDevice {
public:
    static constexpr std::size_t Size = 128;

    explicit Cmos(Machine& machine);
    // Power-on: the memory size bytes from the profile, the checksum over 10h-2Dh made to
    // match them; everything else is kept, as the battery keeps it.
    void reset();
    std::uint8_t read(std::uint16_t port) override;
    void write(std::uint16_t port, std::uint8_t value) override;

    std::array<std::uint8_t, Size> const& bytes() const { return m_bytes; }
    // Contents from cmos.bin; a short file fills only its length, a long one is cut.
    void load(std::uint8_t const* data, std::size_t size);

private:
    Machine& m_machine;
    std::uint8_t m_index = 0;
    std::array<std::uint8_t, Size> m_bytes {};
};

}
