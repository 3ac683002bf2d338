// Assembling the machine: devices built from the profile and mapped onto the port bus, and
// the volatile state that survives between commands while the machine stays on.
#include "pc/machine.h"
#include "pc/cmos.h"
#include "pc/monitor.h"
#include "pc/s3trio.h"
#include "pc/video_bios.h"

#include <charconv>
#include <cstdio>

namespace pc {

Machine::Machine(Profile profile, std::vector<std::uint8_t> edid)
    : m_profile(std::move(profile))
    , m_bus(m_clock)
    , m_s3(std::make_unique<S3Trio32>(*this))
    , m_monitor(std::make_unique<Monitor>(*this, std::move(edid)))
    , m_bios(std::make_unique<VideoBios>(*this))
    , m_cmos(std::make_unique<Cmos>(*this))
{
    m_monitor->set_fault(m_profile.monitor_fault, m_profile.monitor_hold_polls);
    m_bus.map(vga::DacMask, vga::DacData, *m_s3);
    m_bus.map(vga::CrtcIndex, vga::CrtcData, *m_s3);
    m_bus.map(vga::InputStatus1, vga::InputStatus1, *m_s3);
    m_bus.map(cmos::IndexPort, cmos::DataPort, *m_cmos);
}

Machine::~Machine() = default;

void Machine::power_on()
{
    // The monitor first: the chip's reset releases the DDC lines it drives.
    m_monitor->reset();
    m_s3->reset();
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

bool Machine::set_mode(std::uint16_t vesa_mode)
{
    BiosRegs regs;
    regs.ax = vbe::SetMode;
    regs.bx = vesa_mode;
    m_bios->int10(regs);
    return regs.ax == vbe::Success;
}

VideoMode const& Machine::mode() const { return m_s3->mode(); }

RefreshRate Machine::refresh() const { return m_s3->refresh(); }

namespace {

std::string hex(unsigned v, int digits)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

std::optional<unsigned> parse_hex(std::string_view s, unsigned max)
{
    unsigned v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v > max)
        return std::nullopt;
    return v;
}

std::optional<unsigned> parse_dec(std::string_view s, unsigned max)
{
    unsigned v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v > max)
        return std::nullopt;
    return v;
}

}

void Machine::save_state(Ini& state) const
{
    state.set("power", "on", m_on ? "yes" : "no");
    if (!m_on)
        return;
    // Only what differs from power-on is written; loading starts from the power-on
    // table, so the two together give the registers back. The old lines go first: a
    // register set back to its power-on value must not keep an earlier value.
    state.remove_section("chip");
    for (unsigned i = 0; i < 256; ++i)
        if (m_s3->differs_from_power_on(std::uint8_t(i)))
            state.set("chip", "CR" + hex(i, 2), hex(m_s3->cr(std::uint8_t(i)), 2));
    state.set("chip", "index", hex(m_s3->crtc_index(), 2));
    state.set("video", "mode", hex(mode().vesa, 4));
    state.set("video", "rate", std::to_string(refresh().hz));
    state.set("video", "interlaced", refresh().interlaced ? "yes" : "no");
    state.set("monitor", "dpms", dpms_name(m_monitor->dpms()));
}

void Machine::load_state(Ini const& state)
{
    m_on = iequals(state.get("power", "on", "no"), "yes");
    if (!m_on)
        return;
    // The registers start from their power-on values; state.ini holds the changes. A
    // hand-edited line that makes no sense is skipped rather than guessed at.
    m_monitor->reset();
    m_s3->reset();
    if (auto const* chip = state.section("chip")) {
        for (auto const& e : chip->entries) {
            auto value = parse_hex(e.value, 0xFF);
            if (!value)
                continue;
            if (iequals(e.key, "index")) {
                m_s3->restore_crtc_index(std::uint8_t(*value));
                continue;
            }
            if (e.key.size() != 4 || !iequals(e.key.substr(0, 2), "CR"))
                continue;
            if (auto index = parse_hex(std::string_view(e.key).substr(2), 0xFF))
                m_s3->restore_cr(std::uint8_t(*index), std::uint8_t(*value));
        }
    }
    if (auto number = parse_hex(state.get("video", "mode"), 0xFFFF)) {
        if (VideoMode const* m = find_vesa_mode(std::uint16_t(*number))) {
            RefreshRate rate = decode_refresh(*m, m_s3->cr(s3::CR41), m_s3->cr(s3::CR52));
            if (auto hz = parse_dec(state.get("video", "rate"), 200); hz && *hz > 0)
                rate = { *hz, iequals(state.get("video", "interlaced", "no"), "yes") };
            m_s3->restore_mode(*m, rate);
        }
    }
    if (auto dpms = parse_dpms(state.get("monitor", "dpms", "on")))
        m_monitor->set_dpms(*dpms);
}

}
