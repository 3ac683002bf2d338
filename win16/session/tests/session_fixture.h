// A powered machine with drive C (C:\WINDOWS and C:\WINDOWS\SYSTEM, SYSTEM.INI and WIN.INI
// written by the test), a session on it with the minimal shell, and the session's events
// as --log-style lines.
#pragma once

#include "pc/machine.h"
#include "win16/kernel/events.h"
#include "win16/kernel/module_stub.h"
#include "win16/kernel/tests/kernel_dos_fixture.h"
#include "win16/session/session.h"
#include "win16/user/runner.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace win16::testing {

class EventLines final : public SessionEvents {
public:
    void task_started(std::string_view module, std::string_view cmdline) override
    {
        lines.push_back("task: start " + std::string(module) + (cmdline.empty() ? "" : " ") + std::string(cmdline));
    }
    void task_ended(std::string_view module, int code) override
    {
        lines.push_back("task: end " + std::string(module) + " " + std::to_string(code));
    }
    void session_started(int w, int h, std::string_view colours, std::string_view rate) override
    {
        lines.push_back("session: start " + std::to_string(w) + "x" + std::to_string(h) + " " + std::string(colours)
            + " " + std::string(rate));
    }
    void session_ended() override { lines.push_back("session: end"); }
    void dpms(std::string_view state) override { lines.push_back("dpms: " + std::string(state)); }
    std::vector<std::string> lines;
};

class SessionFixture : public KernelDos {
public:
    explicit SessionFixture(unsigned memory_kb = 2048)
        : m_machine(make_profile(memory_kb), {})
        , m_machine_scope(m_machine)
    {
        m_machine.power_on();
        set_session_events(&events);
        put("C/WINDOWS/SYSTEM/VGA.DRV", "vga driver");
        put("C/WINDOWS/SYSTEM/S3TRIO.DRV", "s3 driver");
        put("C/WINDOWS/SYSTEM/NORR.DRV", "s3 driver without refresh");
        put("C/WINDOWS/SYSTEM/S3VSND24.DRV", "s3 24-bit driver");
    }
    ~SessionFixture()
    {
        session.reset();
        set_session_events(nullptr);
    }

    pc::Machine& machine() { return m_machine; }

    // Places an executable stub for a registered module in C:\WINDOWS.
    void put_program(std::string const& file, std::string const& module)
    {
        auto bytes = make_module_stub(module, 256);
        put("C/WINDOWS/" + file, std::string(bytes.begin(), bytes.end()));
    }

    // Without `shell` the session runs the minimal shell whatever SYSTEM.INI names.
    void start_session(win16::session::SessionOptions options = {}, bool shell = false)
    {
        options.minimal_shell = !shell;
        options.note = [this](std::string const& text) { notes.push_back(text); };
        session = std::make_unique<win16::session::Session>(m_machine, std::move(options));
        session->start();
    }

    // Runs until the session settles or an ending is asked for; then carries that out.
    void run_and_finish()
    {
        user::run_until([&] { return session->pending() != win16::session::Ending::None || user::is_settled(); });
        session->finish_pending();
    }

    // The VESA mode the BIOS reports through 4F03h.
    std::uint16_t current_vesa_mode()
    {
        pc::BiosRegs regs;
        regs.ax = 0x4F03;
        m_machine.interrupt(0x10, regs);
        EXPECT_EQ(regs.ax, 0x004F);
        return regs.bx;
    }

    EventLines events;
    std::vector<std::string> notes;
    std::unique_ptr<win16::session::Session> session;

private:
    static pc::Profile make_profile(unsigned memory_kb)
    {
        pc::Profile p;
        p.memory_kb = memory_kb;
        return p;
    }

    pc::Machine m_machine;
    pc::MachineScope m_machine_scope;
};

}
