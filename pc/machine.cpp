// Assembling the machine: devices built from the profile and mapped onto the port bus.
#include "pc/machine.h"
#include "pc/cmos.h"
#include "pc/monitor.h"
#include "pc/s3trio.h"
#include "pc/video_bios.h"

namespace pc {

Machine::Machine(Profile profile, std::vector<std::uint8_t> edid)
    : m_profile(std::move(profile))
    , m_bus(m_clock)
    , m_s3(std::make_unique<S3Trio32>(*this))
    , m_monitor(std::make_unique<Monitor>(*this, std::move(edid)))
    , m_bios(std::make_unique<VideoBios>(*this))
    , m_cmos(std::make_unique<Cmos>(*this))
{
    m_bus.map(0x3C8, 0x3C8, *m_s3);
    m_bus.map(0x3D4, 0x3D5, *m_s3);
    m_bus.map(0x3DA, 0x3DA, *m_s3);
    m_bus.map(0x70, 0x71, *m_cmos);
}

Machine::~Machine() = default;

void Machine::power_on()
{
    m_s3->reset();
    m_monitor->reset();
    m_bios->reset();
    m_cmos->reset();
    m_on = true;
}

std::uint8_t Machine::read_memory(std::uint16_t segment, std::uint16_t offset)
{
    m_clock.advance(Clock::PortAccessNs);
    if (segment == 0xC000)
        return m_bios->rom_byte(offset);
    return 0xFF;
}

void Machine::interrupt(std::uint8_t number, BiosRegs& regs)
{
    if (number == 0x10)
        m_bios->int10(regs);
}

void Machine::save_state(Ini& state) const { state.set("power", "on", m_on ? "yes" : "no"); }

void Machine::load_state(Ini const& state) { m_on = iequals(state.get("power", "on", "no"), "yes"); }

}
