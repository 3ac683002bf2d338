// A powered-on machine with drive C for the copy list, the start-up entries and the
// configuration writer, and a way to run program code as VQ472A.EXE's own task, so that
// GetModuleFileName and message boxes behave as in the running utility.
#pragma once

#include "pc/machine.h"
#include "vqmode/config.h"
#include "vqmode/vqmode.h"
#include "win16/kernel/loader.h"
#include "win16/kernel/module.h"
#include "win16/kernel/module_stub.h"
#include "win16/kernel/task.h"
#include "win16/kernel/tests/kernel_dos_fixture.h"
#include "win16/session/session.h"
#include "win16/user/controls/control.h"
#include "win16/user/msgbox.h"
#include "win16/user/runner.h"
#include "win16/user/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cfgtest {

struct ShownBox {
    std::string caption;
    std::string text;
    UINT style = 0;
};

inline std::function<void()> g_program_body;

inline int program_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (g_program_body)
        g_program_body();
    return 0;
}

inline win16::kernel::Module const ProgramModule { .name = "CFGTEST", .win_main = program_main };

class ConfigMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        win16::kernel::register_module(ProgramModule);
        make_machine({});
    }
    void TearDown() override
    {
        m_session.reset();
        win16::user::end_all_tasks();
        g_program_body = nullptr;
    }

    void make_machine(pc::Profile profile)
    {
        m_session.reset();
        m_scope.reset();
        m_machine = std::make_unique<pc::Machine>(std::move(profile), std::vector<std::uint8_t> {});
        m_machine->power_on();
        m_scope = std::make_unique<pc::MachineScope>(*m_machine);
        win16::user::set_screen_size(640, 480);
        reset_program();
    }

    // The state a setup run has when its mode dialog closes: 800x600, 256 colours, small
    // fonts, no virtual desktop, 2 MB, on Windows 3.1 U.S.
    static void reset_program()
    {
        ModeState = {};
        ModeState.ResolutionID = RESOLUTION_800X600;
        ModeState.ColorsID = COLORS_256;
        ModeState.FontID = FONT_SMALL;
        ModeState.DesktopID = DESKTOP_NONE;
        ModeState.MemorySize = 2;
        vqmode::WindowsType = 0;
        vqmode::hMainWnd = 0;
        vqmode::CopyLast = -1;
        lstrcpy(vqmode::szSystemDir, "C:\\WINDOWS\\SYSTEM");
    }

    void put(std::string const& relative, std::string const& bytes) { m_dos.put(relative, bytes); }
    std::string get(std::string const& relative) const { return m_dos.get(relative); }

    // Runs body as the task of the executable at dos_path (a stub of our test module),
    // answering every message box with its first button; returns the boxes in order. The
    // program-wide variables are per instance, so body sets up and reads them itself.
    std::vector<ShownBox> run_program(
        std::function<void()> body, char const* dos_path = "C:\\WINDOWS\\SYSTEM\\VQ472A.EXE")
    {
        // Message boxes are dialogs: they need the window classes a session brings. The
        // session starts before the program file exists, so that a WIN.INI load= naming
        // it does not start a second copy of the program.
        if (!m_session) {
            win16::session::SessionOptions options;
            options.minimal_shell = true;
            options.note = [](std::string const&) {};
            m_session = std::make_unique<win16::session::Session>(*m_machine, std::move(options));
            m_session->start();
            win16::user::register_system_controls();
        }
        auto stub = win16::make_module_stub("CFGTEST", 256);
        std::string host = std::string("C/") + (dos_path + 3);
        for (auto& c : host)
            if (c == '\\')
                c = '/';
        put(host, std::string(stub.begin(), stub.end()));
        g_program_body = [body] {
            reset_program();
            body();
        };
        std::vector<ShownBox> boxes;
        UINT code = win16::kernel::exec_program(dos_path, SW_SHOWNORMAL);
        EXPECT_GT(code, 32u);
        if (code <= 32)
            return boxes;
        auto running = [] {
            for (auto* t : win16::kernel::tasks())
                if (t->state != win16::kernel::TaskState::Ended && t->module == win16::kernel::find_module("CFGTEST"))
                    return true;
            return false;
        };
        for (int guard = 0; guard < 50 && running(); ++guard) {
            win16::user::run_until([&] { return !running() || win16::user::open_message_box().has_value(); });
            if (win16::user::open_message_box()) {
                // A box exists before its modal loop has shown it; let it settle as a user
                // would see it before pressing its button.
                win16::user::run_until_settled();
            }
            if (auto box = win16::user::open_message_box()) {
                boxes.push_back({ box->caption, box->text, box->style });
                win16::user::press_message_box_button(box->buttons.at(0).id);
                win16::user::run_until_settled();
            }
        }
        EXPECT_FALSE(running());
        // The program file goes with the run, so that a later session's WIN.INI load=
        // naming the same path does not start a copy of it.
        std::error_code ec;
        std::filesystem::remove(m_dos.root() / host, ec);
        return boxes;
    }

    win16::testing::KernelDos m_dos;
    std::unique_ptr<pc::Machine> m_machine;
    std::unique_ptr<pc::MachineScope> m_scope;
    std::unique_ptr<win16::session::Session> m_session;
};

}
