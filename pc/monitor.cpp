// The monitor's side of the DDC cable and its power state.
#include "pc/monitor.h"
#include "pc/ini.h"

namespace pc {

namespace {

constexpr char const* DpmsNames[] = { "on", "standby", "suspend", "off" };
constexpr char const* FaultNames[] = { "none", "no-ack", "hold-scl", "scl-stuck-high", "garbage" };

std::vector<std::uint8_t> const NoEdid;

}

char const* dpms_name(DpmsState s) { return DpmsNames[static_cast<int>(s)]; }

std::optional<DpmsState> parse_dpms(std::string_view name)
{
    for (int i = 0; i < 4; ++i)
        if (iequals(name, DpmsNames[i]))
            return static_cast<DpmsState>(i);
    return std::nullopt;
}

char const* fault_name(MonitorFault f) { return FaultNames[static_cast<int>(f)]; }

std::optional<MonitorFault> parse_fault(std::string_view name)
{
    for (int i = 0; i < 5; ++i)
        if (iequals(name, FaultNames[i]))
            return static_cast<MonitorFault>(i);
    return std::nullopt;
}

Monitor::Monitor(Machine&, std::vector<std::uint8_t> edid)
    : m_eeprom(edid.empty() ? nullptr : std::make_unique<EdidEeprom>(std::move(edid)))
    , m_target(m_bus)
{
    if (m_eeprom)
        m_bus.attach(EdidEeprom::Address7, *m_eeprom);
}

std::vector<std::uint8_t> const& Monitor::edid() const { return m_eeprom ? m_eeprom->bytes() : NoEdid; }

void Monitor::reset()
{
    m_bus.stop();
    m_target.reset();
    if (m_eeprom)
        m_eeprom->reset();
    m_master_sda = m_master_scl = true;
    m_sda_line = m_scl_line = true;
    m_hold_left = 0;
    m_stretched = false;
    // Power-on turns the monitor on; whoever listens hears it when it was in stand-by.
    set_dpms(DpmsState::On);
}

void Monitor::set_fault(MonitorFault fault, unsigned hold_polls)
{
    m_fault = fault;
    m_hold_polls = hold_polls;
    if (!m_eeprom)
        return;
    m_bus.detach(EdidEeprom::Address7);
    if (fault != MonitorFault::NoAck)
        m_bus.attach(EdidEeprom::Address7, *m_eeprom);
    m_eeprom->set_garbage(fault == MonitorFault::Garbage);
}

void Monitor::drive_lines(bool sda_released, bool scl_released)
{
    bool scl_rises = scl_released && !m_master_scl;
    m_master_sda = sda_released;
    m_master_scl = scl_released;
    if (scl_rises && m_fault == MonitorFault::HoldScl && m_hold_polls > 0 && !m_stretched
        && m_target.before_first_read_bit()) {
        m_hold_left = m_hold_polls;
        m_stretched = true;
    }
    update_lines();
}

DdcInput Monitor::read_lines()
{
    DdcInput in { m_sda_line, m_scl_line };
    if (m_fault == MonitorFault::SclStuckHigh)
        in.scl = true;
    if (m_hold_left > 0 && --m_hold_left == 0)
        update_lines();
    return in;
}

void Monitor::update_lines()
{
    // A target changes SDA only after SCL falls, so a few rounds always settle.
    for (int round = 0; round < 4; ++round) {
        bool sda = m_master_sda && !m_target.pulls_sda();
        bool scl = m_master_scl && m_hold_left == 0;
        if (sda == m_sda_line && scl == m_scl_line)
            return;
        // When both lines move at once, data changes while the clock is low: after a
        // falling clock, before a rising one. That is how a master sets up a bit.
        bool scl_first = scl != m_scl_line && !scl;
        if (scl_first) {
            m_scl_line = scl;
            m_stretched = false;
            m_target.scl_changed(scl, m_sda_line);
        }
        if (sda != m_sda_line) {
            m_sda_line = sda;
            m_target.sda_changed(sda, m_scl_line);
        }
        if (!scl_first && scl != m_scl_line) {
            m_scl_line = scl;
            m_target.scl_changed(scl, m_sda_line);
        }
    }
}

void Monitor::set_dpms(DpmsState s)
{
    if (s == m_dpms)
        return;
    m_dpms = s;
    if (m_dpms_listener)
        m_dpms_listener(s);
}

}
