// A byte-level I2C bus: targets attached by 7-bit address, one transfer at a time. The line
// signalling (edges, bits, acknowledge timing) is I2cLineTarget's business, not the bus's.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

class I2cTarget {
public:
    virtual ~I2cTarget() = default;
    // Addressed by a start or repeated start; true acknowledges.
    virtual bool start(bool read) = 0;
    // A byte from the master; true acknowledges.
    virtual bool write(std::uint8_t byte) = 0;
    // The next byte for the master.
    virtual std::uint8_t read() = 0;
    virtual void stop() = 0;
};

class I2cBus {
public:
    void attach(std::uint8_t address7, I2cTarget& target);
    void detach(std::uint8_t address7);

    // The address byte after a start: bits 7-1 address, bit 0 set for a read. A repeated
    // start addresses anew without a stop in between. True when a target acknowledged.
    bool start(std::uint8_t address_byte);
    bool write(std::uint8_t byte);
    // With no target addressed nobody drives SDA, and the byte reads as all ones.
    std::uint8_t read();
    void stop();

private:
    std::array<I2cTarget*, 128> m_targets {};
    I2cTarget* m_active = nullptr;
};

}
