// One simulated PC: the virtual clock, the port bus and the devices on it, assembled from
// a hardware profile. Chip registers are volatile; the CMOS and the disks persist.
#pragma once

#include "pc/clock.h"
#include "pc/io_bus.h"
#include "pc/ini.h"
#include "pc/profile.h"
#include "pc/refresh_decode.h"
#include "pc/video_mode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pc {

class S3Trio32;
class Monitor;
class VideoBios;
class Cmos;

// The register set of a real-mode software interrupt.
struct BiosRegs {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    bool carry = false;
};

class Machine {
public:
    // edid: the monitor's EEPROM contents (128 or 256 bytes), empty for a monitor without DDC.
    Machine(Profile profile, std::vector<std::uint8_t> edid);
    ~Machine();
    Machine(Machine const&) = delete;
    Machine& operator=(Machine const&) = delete;

    Clock& clock() { return m_clock; }
    IoBus& bus() { return m_bus; }
    Profile const& profile() const { return m_profile; }
    S3Trio32& s3() { return *m_s3; }
    Monitor& monitor() { return *m_monitor; }
    VideoBios& bios() { return *m_bios; }
    Cmos& cmos() { return *m_cmos; }
    Cmos const& cmos() const { return *m_cmos; }
    S3Trio32 const& s3() const { return *m_s3; }
    Monitor const& monitor() const { return *m_monitor; }

    bool is_on() const { return m_on; }
    // Power-on reset: every chip register from its start table, the monitor awake.
    void power_on();
    void power_off() { m_on = false; }

    // A byte of the real-mode address space at segment:offset; only the video BIOS
    // segment C000 is populated, everything else reads as open bus (0xFF).
    std::uint8_t read_memory(std::uint16_t segment, std::uint16_t offset);
    // Software interrupt; only INT 10h (video BIOS and VESA) is provided.
    void interrupt(std::uint8_t number, BiosRegs& regs);

    // Sets a display mode as INT 10h 4F02h does, by mode number; false when the BIOS has
    // no such mode or it does not fit the display memory.
    bool set_mode(std::uint16_t vesa_mode);
    VideoMode const& mode() const;
    // The rate decoded from CR41/CR52 at the last mode set.
    RefreshRate refresh() const;
    unsigned refresh_hz() const { return refresh().hz; }

    // The volatile state kept between commands in state.ini: power, the chip registers,
    // the current mode and the monitor's power state.
    void save_state(Ini& state) const;
    void load_state(Ini const& state);

private:
    Profile m_profile;
    Clock m_clock;
    IoBus m_bus;
    std::unique_ptr<S3Trio32> m_s3;
    std::unique_ptr<Monitor> m_monitor;
    std::unique_ptr<VideoBios> m_bios;
    std::unique_ptr<Cmos> m_cmos;
    bool m_on = false;
};

// The machine the running programs talk to through the port and interrupt helpers.
Machine* current_machine();
class MachineScope {
public:
    explicit MachineScope(Machine& m);
    ~MachineScope();
    MachineScope(MachineScope const&) = delete;
    MachineScope& operator=(MachineScope const&) = delete;

private:
    Machine* m_previous;
};

}
