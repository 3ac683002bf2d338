// The monitor on the adapter's DDC lines: an EDID EEPROM behind an I2C line decoder, the
// open-drain SCL/SDA wiring with clock stretching, fault options for tests, and the DPMS
// power state the adapter's sync signals put it in.
#pragma once

#include "pc/edid_eeprom.h"
#include "pc/i2c_bus.h"
#include "pc/i2c_line_target.h"
#include "pc/monitor_fault.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace pc {

class Machine;

enum class DpmsState { On, Standby, Suspend, Off };
char const* dpms_name(DpmsState s);
std::optional<DpmsState> parse_dpms(std::string_view name);

// The line levels the adapter's DDC input sees (true = high).
struct DdcInput {
    bool sda;
    bool scl;
};

class Monitor {
public:
    // edid: the EEPROM contents; empty for a monitor without DDC, which never acknowledges.
    Monitor(Machine& machine, std::vector<std::uint8_t> edid);
    void reset();

    bool has_edid() const { return m_eeprom != nullptr; }
    std::vector<std::uint8_t> const& edid() const;

    // What the adapter drives: true releases the line, false pulls it low.
    void drive_lines(bool sda_released, bool scl_released);
    // One read of the lines by the adapter; a clock the monitor stretches counts down here.
    DdcInput read_lines();
    // The wired-AND levels on the cable.
    bool sda_line() const { return m_sda_line; }
    bool scl_line() const { return m_scl_line; }

    void set_fault(MonitorFault fault, unsigned hold_polls = 0);
    MonitorFault fault() const { return m_fault; }
    unsigned hold_polls() const { return m_hold_polls; }

    DpmsState dpms() const { return m_dpms; }
    // Changes the state and tells the listener when it really changed.
    void set_dpms(DpmsState s);
    void on_dpms_change(std::function<void(DpmsState)> listener) { m_dpms_listener = std::move(listener); }

private:
    void update_lines();

    I2cBus m_bus;
    std::unique_ptr<EdidEeprom> m_eeprom;
    I2cLineTarget m_target;

    bool m_master_sda = true;
    bool m_master_scl = true;
    bool m_sda_line = true;
    bool m_scl_line = true;
    unsigned m_hold_left = 0;
    bool m_stretched = false;

    MonitorFault m_fault = MonitorFault::None;
    unsigned m_hold_polls = 0;

    DpmsState m_dpms = DpmsState::On;
    std::function<void(DpmsState)> m_dpms_listener;
};

}
