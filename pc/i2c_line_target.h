// The target side of I2C at the line level: turns SCL/SDA edges into start, stop, address,
// data bits and acknowledges for an I2cBus, and says when the target pulls SDA low. Clock
// stretching belongs to whoever owns the SCL line; this decoder only reports where a
// target would stretch.
#pragma once

#include "pc/i2c_bus.h"

#include <cstdint>

namespace pc {

class I2cLineTarget {
public:
    explicit I2cLineTarget(I2cBus& bus);
    void reset();

    // The bus lines changed (wired-AND levels, true = high). Call once per line change;
    // when both change at once, the caller orders them.
    void scl_changed(bool scl, bool sda);
    void sda_changed(bool sda, bool scl);

    bool pulls_sda() const { return m_pull_sda; }
    // The next SCL rise clocks the first bit of a byte the target sends: the moment a
    // slow target holds the clock low while it fetches the byte.
    bool before_first_read_bit() const { return m_state == State::Sending && m_bit == 0; }

private:
    enum class State {
        Idle, // no transfer: waiting for a start
        Address, // shifting in the address byte
        Receiving, // shifting in a byte from the master
        AckOut, // ninth clock of a byte the target received
        Sending, // shifting out a byte to the master
        AckIn, // ninth clock of a byte the target sent: the master answers
        Ignore, // not addressed, or the master said no more: wait for start or stop
    };

    void present_bit();

    I2cBus& m_bus;
    State m_state = State::Idle;
    bool m_reading = false;
    bool m_pull_sda = false;
    bool m_master_acked = false;
    unsigned m_bit = 0;
    std::uint8_t m_shift = 0;
};

}
