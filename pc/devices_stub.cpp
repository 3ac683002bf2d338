// Placeholder bodies of the devices until their models land.
#include "pc/cmos.h"
#include "pc/machine.h"
#include "pc/monitor.h"
#include "pc/s3trio.h"
#include "pc/video_bios.h"

namespace pc {

S3Trio32::S3Trio32(Machine& machine)
    : m_machine(machine)
{
}
void S3Trio32::reset() { }
// Any port reads as 0xFF, and write() drops the value.
std::uint8_t S3Trio32::read(std::uint16_t) { return 0xFF; }
void S3Trio32::write(std::uint16_t, std::uint8_t) { }

Monitor::Monitor(Machine& machine, std::vector<std::uint8_t> edid)
    : m_machine(machine)
    , m_edid(std::move(edid))
{
}
void Monitor::reset() { m_dpms = DpmsState::On; }

VideoBios::VideoBios(Machine& machine)
    : m_machine(machine)
{
}
void VideoBios::reset() { }
// An offset past the end of m_rom reads 0xFF, so an empty m_rom gives 0xFF everywhere.
std::uint8_t VideoBios::rom_byte(std::uint16_t offset) const { return offset < m_rom.size() ? m_rom[offset] : 0xFF; }
void VideoBios::int10(BiosRegs&) { }

Cmos::Cmos(Machine& machine)
    : m_machine(machine)
{
}
void Cmos::reset() { }
std::uint8_t Cmos::read(std::uint16_t port) { return port == 0x71 ? m_bytes[m_index & 0x7F] : 0xFF; }
void Cmos::write(std::uint16_t port, std::uint8_t value)
{
    // Every port but 0x70 counts as the data port here. The mask keeps m_index within 0 to 127,
    // the bounds of the 128-byte m_bytes, so the store needs no check.
    if (port == 0x70)
        m_index = value & 0x7F;
    else
        m_bytes[m_index] = value;
}

}
