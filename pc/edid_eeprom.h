// The monitor's DDC memory: a write-protected serial EEPROM of 128 or 256 bytes holding the
// EDID, answering at 0xA0/0xA1. A write sets the byte pointer; reads run on from it and
// wrap at the memory's size. The E-DDC segment pointer (for more than 256 bytes) is not
// fitted.
#pragma once

#include "pc/i2c_bus.h"

#include <cstdint>
#include <vector>

namespace pc {

class EdidEeprom : public I2cTarget {
public:
    static constexpr std::uint8_t Address7 = 0x50;

    // Contents shorter than 128 bytes are padded with erased cells (0xFF) to 128, those
    // between 128 and 256 to 256; anything past 256 bytes is cut off.
    explicit EdidEeprom(std::vector<std::uint8_t> contents);
    void reset();

    std::size_t size() const { return m_bytes.size(); }
    std::vector<std::uint8_t> const& bytes() const { return m_bytes; }
    // A failing memory: reads give a fixed pseudo-random sequence instead of the contents.
    void set_garbage(bool on) { m_garbage = on; }

    bool start(bool read) override;
    bool write(std::uint8_t byte) override;
    std::uint8_t read() override;
    void stop() override;

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_pointer = 0;
    bool m_pointer_next = false;
    bool m_garbage = false;
    std::uint32_t m_noise = 1;
};

}
