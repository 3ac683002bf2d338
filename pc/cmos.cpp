// CMOS RAM behaviour.
#include "pc/cmos.h"
#include "pc/machine.h"

#include <algorithm>

namespace pc {

namespace {

// Bit 7 of the index port masks NMI; only bits 6-0 select a byte.
constexpr std::uint8_t IndexMask = 0x7F;
constexpr std::uint8_t ChecksumFirst = 0x10;
constexpr std::uint8_t ChecksumLast = 0x2D;

}

Cmos::Cmos(Machine& machine)
    : m_machine(machine)
{
}

void Cmos::load(std::uint8_t const* data, std::size_t size)
{
    std::copy_n(data, std::min(size, Size), m_bytes.begin());
}

void Cmos::reset()
{
    m_index = 0;
    // Memory above the first megabyte, in KB, as the POST counts it; 16 bits hold up to
    // 64 MB, and the profile allows no more than 63.
    unsigned kb = (m_machine.profile().cmos_mb - 1) * 1024;
    std::uint16_t ext = std::uint16_t(std::min(kb, 0xFFFFu));
    m_bytes[cmos::ExtendedMemoryLow] = m_bytes[cmos::FoundMemoryLow] = std::uint8_t(ext & 0xFF);
    m_bytes[cmos::ExtendedMemoryHigh] = m_bytes[cmos::FoundMemoryHigh] = std::uint8_t(ext >> 8);
    unsigned sum = 0;
    for (unsigned i = ChecksumFirst; i <= ChecksumLast; ++i)
        sum += m_bytes[i];
    m_bytes[cmos::ChecksumHigh] = std::uint8_t(sum >> 8);
    m_bytes[cmos::ChecksumLow] = std::uint8_t(sum & 0xFF);
}

std::uint8_t Cmos::read(std::uint16_t port)
{
    // The index port is write-only.
    return port == cmos::DataPort ? m_bytes[m_index] : 0xFF;
}

void Cmos::write(std::uint16_t port, std::uint8_t value)
{
    if (port == cmos::IndexPort)
        m_index = value & IndexMask;
    else
        m_bytes[m_index] = value;
}

}
