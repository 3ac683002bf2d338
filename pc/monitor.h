// The monitor: EDID EEPROM on the DDC lines and the DPMS power state. FIXME: only the shape.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

class Machine;

enum class DpmsState { On, Standby, Suspend, Off };

class Monitor {
public:
    Monitor(Machine& machine, std::vector<std::uint8_t> edid);
    void reset();
    DpmsState dpms() const { return m_dpms; }
    void set_dpms(DpmsState s) { m_dpms = s; }

private:
    Machine& m_machine;
    std::vector<std::uint8_t> m_edid;
    DpmsState m_dpms = DpmsState::On;
};

}
