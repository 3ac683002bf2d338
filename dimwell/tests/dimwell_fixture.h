// A powered machine with DIMWELL.EXE and PERCENT.DLL in C:\WINDOWS and a Windows session
// that starts the power saver, with the session's events as --log-style lines and helpers
// that read the program's window, its bar and its state.
#pragma once

#include "dimwell/dialogs.h"
#include "pc/machine.h"
#include "pc/monitor.h"
#include "win16/kernel/module_stub.h"
#include "win16/kernel/task.h"
#include "win16/percent/percent.h"
#include "win16/kernel/events.h"
#include "dimwell/module.h"
#include "win16/kernel/module.h"
#include "win16/kernel/tests/kernel_dos_fixture.h"
#include "win16/session/session.h"
#include "win16/user/input.h"
#include "win16/user/runner.h"
#include "win16/user/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dimwelltest {

// Builds a simulated PC with stub files for the program and its library, starts a Windows session
// with the power saver and lets tests act on it by ticks, keys and clicks. Time is virtual, and
// the input helpers settle before they return. Results come from the windows, the variables of the
// running instance, and the monitor with the recorded event lines. To choose the hardware, call
// make_machine() before start(), which makes a default machine if there is none.
class DimwellMachine : public win16::testing::KernelDos, public ::testing::Test {
protected:
    DimwellMachine()
    {
        win16::kernel::register_module(dimwell::DimwellModule);
        win16::kernel::register_module(win16::percent::PercentModule);
    }
    // The order matters: the session closes while its machine and event sink still exist, the
    // global pointer to events is cleared before that member dies, and the scope goes before the
    // machine it refers to. A test that never started has no session.
    ~DimwellMachine() override
    {
        if (session)
            session->close();
        session.reset();
        win16::set_session_events(nullptr);
        m_scope.reset();
    }

    // A machine with this hardware and C:\WINDOWS holding the program and the library.
    void make_machine(pc::Profile profile = {})
    {
        m_machine = std::make_unique<pc::Machine>(std::move(profile), std::vector<std::uint8_t> {});
        m_machine->power_on();
        m_scope = std::make_unique<pc::MachineScope>(*m_machine);
        // Set before any session runs, so the lines hold its events from the first one on.
        win16::set_session_events(&events);
        put("C/WINDOWS/SYSTEM/VGA.DRV", "vga driver");
        put_module("C/WINDOWS/DIMWELL.EXE", "DIMWELL");
        put_module("C/WINDOWS/PERCENT.DLL", "PERCENT");
    }
    void put_module(std::string const& file, std::string const& module)
    {
        auto bytes = win16::make_module_stub(module, 256);
        put(file, std::string(bytes.begin(), bytes.end()));
    }
    void quenlo(std::string const& text) { put("C/WINDOWS/QUENLO.INI", text); }

    // Starts Windows with DIMWELL.EXE by its bare name and lets it settle.
    void start(char const* program = "DIMWELL.EXE")
    {
        if (!m_machine)
            make_machine();
        win16::session::SessionOptions options;
        options.minimal_shell = true;
        options.program = program;
        options.note = [](std::string const&) { };
        session = std::make_unique<win16::session::Session>(*m_machine, std::move(options));
        session->start();
        settle();
    }
    void settle()
    {
        auto r = win16::user::run_until_settled();
        // A failed assertion leaves only settle(), not the calling test, which goes on with its
        // next step.
        ASSERT_EQ(r.outcome, win16::user::RunOutcome::Settled) << r.task;
    }
    // Whole seconds of virtual time: one timer tick each.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            win16::user::advance(1000);
        settle();
    }
    // A key press and release on whatever window has the focus.
    void press_key(UINT vk = VK_SHIFT)
    {
        // Shift, the default, types no character, so the input hook sees a key without text
        // landing in the focused window.
        win16::user::key_event(vk, true);
        win16::user::key_event(vk, false);
        settle();
    }
    void click_screen(int x, int y)
    {
        win16::user::mouse_event(x, y, win16::user::MouseButton::Left, true);
        win16::user::mouse_event(x, y, win16::user::MouseButton::Left, false);
        settle();
    }
    void click_window(HWND hwnd)
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        click_screen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // Looks by class, since the title changes with the language; 0 means the program has no
    // window.
    HWND main_window() { return FindWindow(DIMWELL_CLASS, nullptr); }
    // Walks the direct children in Z-order and returns the first whose class matches without
    // regard to case, or 0.
    HWND child_of_class(HWND parent, char const* cls)
    {
        for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            char name[32] = {};
            GetClassName(h, name, sizeof name);
            if (lstrcmpi(name, cls) == 0)
                return h;
        }
        return 0;
    }
    std::string text_of(HWND hwnd)
    {
        char text[64] = {};
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }
    std::string countdown() { return text_of(child_of_class(main_window(), "Static")); }
    // The bar is read through the first word of its window's extra bytes, with no message sent to
    // it.
    int bar_percent() { return GetWindowWord(child_of_class(main_window(), PERCENT_CLASS), 0); }

    // Reads the running instance's program-wide variables.
    HINSTANCE instance() { return static_cast<HINSTANCE>(session->program_code()); }
    // Runs fn with the instance's own copy of the program variables in place. The plain auto
    // return type turns a returned reference into a copy.
    template<typename F>
    auto in_program(F&& fn)
    {
        return win16::kernel::call_in_instance(instance(), std::forward<F>(fn));
    }
    WORD power_state()
    {
        return in_program([] { return dimwell::PowerState; });
    }

    // Asks the monitor itself, so it shows the effect of the power call and not the program's
    // PowerState.
    pc::DpmsState dpms() { return m_machine->monitor().dpms(); }
    // Keeps passing states too: a step from stand-by to suspend gives "dpms: on" and then "dpms:
    // suspend", where dpms() shows just the last.
    std::vector<std::string> dpms_lines() const
    {
        std::vector<std::string> out;
        for (auto const& l : events.lines)
            if (l.starts_with("dpms: "))
                out.push_back(l);
        return out;
    }
    std::vector<std::string> box_lines() const
    {
        std::vector<std::string> out;
        for (auto const& l : events.lines)
            if (l.starts_with("box: "))
                out.push_back(l);
        return out;
    }

    // The colour of a pixel of the main window's client area on the screen.
    std::uint32_t client_pixel(int x, int y)
    {
        POINT pt { x, y };
        ClientToScreen(main_window(), &pt);
        return win16::user::screen().pixel(pt.x, pt.y);
    }

    // Turns session events into prefixed lines in one list, in the order they occur, so
    // dpms_lines() and box_lines() can pick theirs by prefix.
    struct Events final : win16::SessionEvents {
        void message_box(std::string_view caption, std::string_view text) override
        {
            lines.push_back("box: " + std::string(caption) + " | " + std::string(text));
        }
        void task_started(std::string_view module, std::string_view) override
        {
            lines.push_back("task: start " + std::string(module));
        }
        void task_ended(std::string_view module, int code) override
        {
            lines.push_back("task: end " + std::string(module) + " " + std::to_string(code));
        }
        void dpms(std::string_view state) override { lines.push_back("dpms: " + std::string(state)); }
        std::vector<std::string> lines;
    } events;
    // Members die in reverse order of declaration, so the machine has to stay above the scope and
    // the session that use it.
    std::unique_ptr<pc::Machine> m_machine;
    std::unique_ptr<pc::MachineScope> m_scope;
    std::unique_ptr<win16::session::Session> session;
};

}
