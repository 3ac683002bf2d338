// A powered-on machine with drive C (C:\WINDOWS and its SYSTEM.INI), made current for the
// program's port helpers and profile calls, with a display of a chosen size and depth.
#pragma once

#include "pc/machine.h"
#include "pc/portio.h"
#include "vqmode/vqmode.h"
#include "win16/gdi/display.h"
#include "win16/kernel/tests/kernel_dos_fixture.h"
#include "win16/user/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vqtest {

// Gives each test a fresh powered-on machine and keeps it current through a scope object, so that
// port and profile helpers act on it. A test may call make_machine again for another profile, then
// set the display, the CMOS sizes or SYSTEM.INI keys. The display settings live outside the
// fixture, so TearDown resets them.
class VqMachine : public ::testing::Test {
protected:
    void SetUp() override { make_machine({}); }
    void TearDown() override
    {
        win16::gdi::set_display_config({});
        win16::user::set_screen_size(640, 480);
    }

    void make_machine(pc::Profile profile)
    {
        // The scope refers to the old machine, so it goes before that machine is replaced.
        m_scope.reset();
        m_machine = std::make_unique<pc::Machine>(std::move(profile), std::vector<std::uint8_t> {});
        m_machine->power_on();
        m_scope = std::make_unique<pc::MachineScope>(*m_machine);
        ModeState = {};
        StartSnapshot = {};
        vqmode::WindowsType = 0;
    }
    void display(int width, int height, int bits)
    {
        win16::gdi::set_display_config({ width, height, bits, 96 });
        win16::user::set_screen_size(width, height);
    }
    static void cmos_kb(unsigned configured, unsigned found)
    {
        // Index and value pairs, low byte first: configured 1024 (0x400) puts 0x00 in 0x17 and
        // 0x04 in 0x18.
        const unsigned regs[4][2] = { { 0x17, configured & 0xFF }, { 0x18, configured >> 8 },
            { 0x30, found & 0xFF }, { 0x31, found >> 8 } };
        for (auto const& r : regs) {
            outp(0x70, r[0]);
            outp(0x71, r[1]);
        }
    }
    static void ini(char const* section, char const* key, char const* value)
    {
        WritePrivateProfileString(section, key, value, "SYSTEM.INI");
    }

    win16::testing::KernelDos m_dos;
    // Members are destroyed in reverse order, so the scope below must stay declared after its
    // machine.
    std::unique_ptr<pc::Machine> m_machine;
    std::unique_ptr<pc::MachineScope> m_scope;
};

}
