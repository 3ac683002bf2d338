// Byte-level I2C transfers between the master and one addressed target.
#include "pc/i2c_bus.h"

#include <cassert>

namespace pc {

// Routes each transfer to the target that acknowledged the last start, found through a table
// indexed by 7-bit address. The bus keeps plain pointers, so a target must outlive its attachment.
void I2cBus::attach(std::uint8_t address7, I2cTarget& target)
{
    assert(address7 < 128 && !m_targets[address7]);
    m_targets[address7] = &target;
}

void I2cBus::detach(std::uint8_t address7)
{
    assert(address7 < 128);
    if (m_active == m_targets[address7])
        m_active = nullptr;
    m_targets[address7] = nullptr;
}

bool I2cBus::start(std::uint8_t address_byte)
{
    I2cTarget* target = m_targets[address_byte >> 1];
    // A repeated start to the same target reaches it without a stop; only a different target is
    // ended first.
    if (m_active && m_active != target)
        m_active->stop();
    m_active = nullptr;
    if (target && target->start(address_byte & 1)) {
        m_active = target;
        return true;
    }
    return false;
}

bool I2cBus::write(std::uint8_t byte) { return m_active && m_active->write(byte); }

std::uint8_t I2cBus::read() { return m_active ? m_active->read() : 0xFF; }

void I2cBus::stop()
{
    if (m_active)
        m_active->stop();
    m_active = nullptr;
}

}
