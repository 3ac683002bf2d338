// I2C line decoding. Data may change only while SCL is low; SDA moving while SCL is high
// is a start (falling) or a stop (rising). A target samples on the rising clock edge and
// changes what it drives after the falling edge.
#include "pc/i2c_line_target.h"

namespace pc {

// Follows a transfer as a state machine driven by line edges and passes whole bytes to the bus.
// Rising clock edges only sample SDA; falling edges act on what was sampled, change the state and
// set what the target drives. A start or stop seen on SDA overrides any state, even in the middle
// of a byte.
I2cLineTarget::I2cLineTarget(I2cBus& bus)
    : m_bus(bus)
{
}

void I2cLineTarget::reset()
{
    m_state = State::Idle;
    m_reading = false;
    m_pull_sda = false;
    m_master_acked = false;
    m_bit = 0;
    m_shift = 0;
}

void I2cLineTarget::sda_changed(bool sda, bool scl)
{
    if (!scl)
        return;
    m_pull_sda = false;
    m_bit = 0;
    m_shift = 0;
    if (sda) {
        m_bus.stop();
        m_state = State::Idle;
    } else {
        m_state = State::Address;
    }
}

// Bits go out highest first, and a zero is sent by pulling the line low. With m_shift 0x40, bit 0
// pulls SDA and bit 1 releases it.
void I2cLineTarget::present_bit() { m_pull_sda = !((m_shift << m_bit) & 0x80); }

void I2cLineTarget::scl_changed(bool scl, bool sda)
{
    if (scl) {
        switch (m_state) {
        case State::Address:
        case State::Receiving:
            m_shift = std::uint8_t(m_shift << 1 | (sda ? 1 : 0));
            ++m_bit;
            break;
        case State::AckIn:
            m_master_acked = !sda;
            break;
        default:
            break;
        }
        return;
    }

    switch (m_state) {
    case State::Address:
    case State::Receiving:
        // The clock also falls right after a start, with no bit sampled yet, so nothing happens
        // until eight are in.
        if (m_bit < 8)
            break;
        if (m_state == State::Address) {
            bool ack = m_bus.start(m_shift);
            m_reading = m_shift & 1;
            m_pull_sda = ack;
            m_state = ack ? State::AckOut : State::Ignore;
        } else {
            // The acknowledge is held from here through the ninth clock and ends at the next
            // falling edge, in AckOut.
            m_pull_sda = m_bus.write(m_shift);
            m_state = State::AckOut;
        }
        break;
    case State::AckOut:
        m_bit = 0;
        if (m_reading) {
            m_shift = m_bus.read();
            m_state = State::Sending;
            present_bit();
        } else {
            m_shift = 0;
            m_pull_sda = false;
            m_state = State::Receiving;
        }
        break;
    case State::Sending:
        if (++m_bit < 8) {
            present_bit();
        } else {
            // SDA must be released after the eighth bit so that the master can drive its
            // acknowledge.
            m_pull_sda = false;
            m_state = State::AckIn;
        }
        break;
    case State::AckIn:
        if (m_master_acked) {
            m_bit = 0;
            m_shift = m_bus.read();
            m_state = State::Sending;
            present_bit();
        } else {
            m_state = State::Ignore;
        }
        break;
    default:
        break;
    }
}

}
