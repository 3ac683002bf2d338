// Trio32 register file. CR00-CR18 belong to the VGA core; the S3 registers above them are
// gated by two keys. Key decoding follows the chip: CR38 opens CR2D-CR3F when its value
// matches 01xx10xx (0x48 is the documented key), CR39 opens CR40 and up when its value
// matches 101xxxxx (0xA5, or 0xA0). CR38 and CR39 themselves are never locked.
#include "pc/s3trio.h"
#include "pc/machine.h"
#include "pc/monitor.h"

namespace pc {

namespace {

constexpr std::uint8_t Lock1Mask = 0xCC;
constexpr std::uint8_t Lock1Match = 0x48;
constexpr std::uint8_t Lock2Mask = 0xE0;
constexpr std::uint8_t Lock2Match = 0xA0;

struct StartValue {
    std::uint8_t index;
    std::uint8_t value;
};

// Registers not listed here start at 0. CR2E, CR30, CR36, CR41 and CR52 are set by the
// board: the chip id straps, the memory straps and what the BIOS leaves in its flag
// registers, all from the machine's profile.
constexpr StartValue PowerOnRegisters[] = {
    { s3::CR2D, 0x88 },
    { s3::CR2F, 0x00 },
    { s3::CR38, 0x00 },
    { s3::CR39, 0x00 },
    { s3::CR55, 0x00 },
    { s3::CR5C, 0x00 },
};

// CR36 bits 4-0 carry the board's other strapping options, which nothing here reads.
constexpr std::uint8_t Cr36OtherStraps = 0x0E;

}

std::uint8_t s3::cr36_memory_bits(unsigned memory_kb)
{
    switch (memory_kb) {
    case 4096:
        return 0x00;
    case 3072:
        return 0x40;
    case 2048:
        return 0x80;
    case 1024:
        return 0xC0;
    default:
        return 0xE0;
    }
}

S3Trio32::S3Trio32(Machine& machine)
    : m_machine(machine)
{
    reset();
}

std::uint8_t S3Trio32::power_on_value(std::uint8_t index) const
{
    Profile const& p = m_machine.profile();
    switch (index) {
    case s3::CR2E:
        return p.chip_cr2e;
    case s3::CR30:
        return p.chip_cr30;
    case s3::CR36:
        return s3::cr36_memory_bits(p.memory_kb) | Cr36OtherStraps;
    case s3::CR41:
        return p.cr41_power_on;
    case s3::CR52:
        return p.cr52_power_on;
    default:
        break;
    }
    for (auto const& sv : PowerOnRegisters)
        if (sv.index == index)
            return sv.value;
    return 0;
}

void S3Trio32::reset()
{
    m_vga.reset();
    for (unsigned i = 0; i < m_cr.size(); ++i)
        m_cr[i] = i <= vga::LastStandardCr ? 0 : power_on_value(std::uint8_t(i));
    m_mode = VgaMode;
    m_rate = RefreshRate {};
    start_timing();
}

bool S3Trio32::lock1_open() const { return (m_cr[s3::CR38] & Lock1Mask) == Lock1Match; }
bool S3Trio32::lock2_open() const { return (m_cr[s3::CR39] & Lock2Mask) == Lock2Match; }

bool S3Trio32::accessible(std::uint8_t index) const
{
    if (index < s3::CR2D || index == s3::CR38 || index == s3::CR39)
        return true;
    if (index <= s3::CR3F)
        return lock1_open();
    return lock2_open();
}

bool S3Trio32::read_only(std::uint8_t index) const
{
    switch (index) {
    case s3::CR2D:
    case s3::CR2E:
    case s3::CR2F:
    case s3::CR30:
    case s3::CR36:
        return true;
    default:
        return false;
    }
}

std::uint8_t S3Trio32::cr(std::uint8_t index) const
{
    return index <= vga::LastStandardCr ? m_vga.read_cr(index) : m_cr[index];
}

bool S3Trio32::differs_from_power_on(std::uint8_t index) const
{
    if (index <= vga::LastStandardCr) {
        VgaCore fresh;
        fresh.reset();
        return fresh.read_cr(index) != m_vga.read_cr(index);
    }
    return m_cr[index] != power_on_value(index);
}

void S3Trio32::restore_cr(std::uint8_t index, std::uint8_t value)
{
    if (index <= vga::LastStandardCr) {
        m_vga.cr[index] = value;
        return;
    }
    if (read_only(index))
        return;
    m_cr[index] = value;
    if (index == s3::CR5C)
        drive_ddc_lines();
}

void S3Trio32::drive_ddc_lines()
{
    std::uint8_t v = m_cr[s3::CR5C];
    m_machine.monitor().drive_lines(!(v & s3::Cr5cSdaLow), !(v & s3::Cr5cSclLow));
}

void S3Trio32::set_mode(VideoMode const& mode)
{
    restore_mode(mode, decode_refresh(mode, m_cr[s3::CR41], m_cr[s3::CR52]));
    // A mode set programs the sync signals afresh, and with both syncs running the monitor
    // leaves any power-saving state it was in.
    m_machine.monitor().set_dpms(DpmsState::On);
}

void S3Trio32::restore_mode(VideoMode const& mode, RefreshRate rate)
{
    m_mode = mode;
    m_rate = rate;
    start_timing();
}

void S3Trio32::start_timing()
{
    // The field starts with its visible lines and ends with the blanking interval, in
    // which the vertical sync sits last; horizontal blanking takes the last fifth of
    // every line.
    FieldGeometry g = field_geometry(m_mode, m_rate.interlaced);
    Timing t;
    t.field_ns = 1'000'000'000ull / (m_rate.hz ? m_rate.hz : 60);
    t.line_ns = t.field_ns / g.total_lines;
    unsigned visible = m_rate.interlaced ? m_mode.height / 2u : m_mode.height;
    t.sync_start_ns = t.field_ns * (g.total_lines - g.sync_lines) / g.total_lines;
    t.blank_start_ns = t.line_ns * visible;
    t.hblank_start_ns = t.line_ns * 4 / 5;
    t.field_start = t.line_start = m_machine.clock().now_ns();
    m_timing = t;
}

bool S3Trio32::in_vertical_retrace() const { return input_status() & s3::StatusVerticalRetrace; }

std::uint8_t S3Trio32::input_status() const
{
    Timing const& t = m_timing;
    std::uint64_t now = m_machine.clock().now_ns();
    if (now - t.field_start >= t.field_ns) {
        t.field_start += (now - t.field_start) / t.field_ns * t.field_ns;
        t.line_start = t.field_start;
    }
    if (now - t.line_start >= t.line_ns)
        t.line_start += (now - t.line_start) / t.line_ns * t.line_ns;
    std::uint64_t phase = now - t.field_start;
    std::uint8_t status = 0;
    if (phase >= t.sync_start_ns)
        status |= s3::StatusVerticalRetrace;
    if (phase >= t.blank_start_ns || now - t.line_start >= t.hblank_start_ns)
        status |= s3::StatusDisplayOff;
    return status;
}

std::uint8_t S3Trio32::read(std::uint16_t port)
{
    switch (port) {
    case vga::CrtcIndex:
        return m_vga.crtc_index;
    case vga::CrtcData: {
        std::uint8_t i = m_vga.crtc_index;
        if (!accessible(i))
            return s3::OpenBus;
        return cr(i);
    }
    case vga::InputStatus1:
        return input_status();
    case vga::DacWriteIndex:
        // With CR55 bit 2 set the chip puts its DDC input pins where the DAC write index
        // would be read.
        if (m_cr[s3::CR55] & s3::Cr55DdcRead) {
            DdcInput in = m_machine.monitor().read_lines();
            return std::uint8_t((in.sda ? 0x01 : 0) | (in.scl ? 0x02 : 0));
        }
        return m_vga.read_dac(port);
    default:
        return m_vga.read_dac(port);
    }
}

void S3Trio32::write(std::uint16_t port, std::uint8_t value)
{
    switch (port) {
    case vga::CrtcIndex:
        m_vga.crtc_index = value;
        return;
    case vga::CrtcData: {
        std::uint8_t i = m_vga.crtc_index;
        if (i <= vga::LastStandardCr) {
            m_vga.write_cr(i, value);
            return;
        }
        if (!accessible(i) || read_only(i))
            return;
        m_cr[i] = value;
        if (i == s3::CR5C)
            drive_ddc_lines();
        return;
    }
    case vga::InputStatus1:
        // The feature control register on a colour VGA: nothing on this board uses it.
        return;
    default:
        m_vga.write_dac(port, value);
        return;
    }
}

}
