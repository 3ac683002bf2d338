// EDID EEPROM behaviour.
#include "pc/edid_eeprom.h"

namespace pc {

namespace {

constexpr std::size_t BlockSize = 128;
constexpr std::size_t MaxSize = 256;
constexpr std::uint32_t NoiseSeed = 0x2545F491;

}

EdidEeprom::EdidEeprom(std::vector<std::uint8_t> contents)
    : m_bytes(std::move(contents))
{
    if (m_bytes.size() > MaxSize)
        m_bytes.resize(MaxSize);
    m_bytes.resize(m_bytes.size() <= BlockSize ? BlockSize : MaxSize, 0xFF);
    reset();
}

void EdidEeprom::reset()
{
    m_pointer = 0;
    m_pointer_next = false;
    m_noise = NoiseSeed;
}

bool EdidEeprom::start(bool read)
{
    m_pointer_next = !read;
    return true;
}

bool EdidEeprom::write(std::uint8_t byte)
{
    // The first byte of a write sets the pointer; the memory is write-protected, so data
    // bytes after it are acknowledged and dropped.
    if (m_pointer_next) {
        m_pointer = byte % m_bytes.size();
        m_pointer_next = false;
    }
    return true;
}

std::uint8_t EdidEeprom::read()
{
    std::uint8_t v = m_bytes[m_pointer];
    m_pointer = (m_pointer + 1) % m_bytes.size();
    if (m_garbage) {
        m_noise ^= m_noise << 13;
        m_noise ^= m_noise >> 17;
        m_noise ^= m_noise << 5;
        v = std::uint8_t(m_noise >> 11);
    }
    return v;
}

void EdidEeprom::stop() { m_pointer_next = false; }

}
