// A machine made from the built-in template with the installer started from the utility
// disk in A:, as `q472 install` starts it, driven in process: clicks on its dialogs, answers
// to its boxes, the session's events as --log lines and the installer's own variables.
#pragma once

#include "app/builtin_modules.h"
#include "app/command.h"
#include "app/machine_template.h"
#include "app/powered_machine.h"
#include "install/install.h"
#include "pc/dos/dos_env.h"
#include "pc/machine_dir.h"
#include "win16/host/events.h"
#include "win16/host/input.h"
#include "win16/host/lookup.h"
#include "win16/host/programs.h"
#include "win16/host/session.h"
#include "win16/host/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace installtest {

namespace fs = std::filesystem;

inline std::string read_text(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_text(fs::path const& path, std::string const& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class InstallSession : public ::testing::Test {
protected:
    InstallSession()
    {
        app::register_builtin_modules();
        m_dir = fs::temp_directory_path()
            / ("q472-installsession-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
    }
    ~InstallSession() override
    {
        close();
        fs::remove_all(m_dir);
    }

    // A new machine of this edition, as `q472 new` makes it.
    void make_machine(pc::Edition edition = pc::Edition::Us)
    {
        close();
        events.lines.clear();
        fs::remove_all(m_dir);
        pc::Profile profile;
        profile.edition = edition;
        m_code_page = pc::edition_code_page(edition);
        std::string error;
        ASSERT_TRUE(pc::MachineDir::create(root(), profile, app::template_root(), error)) << error;
        ASSERT_TRUE(app::finish_template(root(), profile, error)) << error;
    }

    // Lets SYSTEM.INI [boot] shell= name a file that is not there: the session then runs
    // without Program Manager.
    void without_program_manager() { set_system_ini_line("shell=", "shell=NOSHELL.EXE"); }

    // Replaces the first SYSTEM.INI line that starts with `start` (adds the line to
    // [boot] when there is none).
    void set_system_ini_line(std::string const& start, std::string const& line)
    {
        fs::path file = windows() / "SYSTEM.INI";
        std::string text = read_text(file);
        std::size_t at = text.find("\n" + start);
        if (at == std::string::npos) {
            at = text.find("[boot]");
            ASSERT_NE(at, std::string::npos);
            at = text.find('\n', at);
            text.insert(at + 1, line + "\r\n");
        } else {
            std::size_t eol = text.find_first_of("\r\n", at + 1);
            text.replace(at + 1, eol - at - 1, line);
        }
        write_text(file, text);
    }

    // Starts Windows with A:\INSTALL.EXE in A:\ and lets the install dialog open.
    void start_install()
    {
        if (!fs::exists(root()))
            make_machine();
        win16::host::watch_events(&events);
        app::Context ctx;
        ctx.machine_path = root();
        ctx.machine_given = true;
        ASSERT_EQ(app::open_powered_machine(ctx, m_pm), app::ExitOk);
        m_scope = std::make_unique<app::PoweredScope>(m_pm);
        std::string error;
        ASSERT_TRUE(pc::dos::insert_floppy(*m_pm.dir, m_pm.dos.get(), 'A', "utility", error)) << error;
        win16::host::SessionOptions options;
        options.program = "A:\\INSTALL.EXE";
        options.program_directory = "A:\\";
        options.note = [](std::string const&) {};
        session = std::make_unique<win16::host::Session>(*m_pm.machine, std::move(options));
        session->start();
        ASSERT_GT(session->program_code(), 32u);
        m_instance = static_cast<HINSTANCE>(session->program_code());
        settle();
    }

    void close()
    {
        if (session)
            session->close();
        session.reset();
        m_scope.reset();
        m_pm = {};
        win16::host::watch_events(nullptr);
    }

    void settle()
    {
        auto r = win16::host::run_until_settled();
        ASSERT_EQ(r.outcome, win16::host::RunOutcome::Settled) << r.task;
    }
    void run_until(std::function<bool()> const& done)
    {
        auto r = win16::host::run_until(done);
        ASSERT_EQ(r.outcome, win16::host::RunOutcome::ConditionMet) << r.task;
    }

    // The running installer's program-wide variables; only while its task lives.
    template <typename F> auto in_installer(F&& fn)
    {
        return win16::host::call_in_instance(m_instance, std::forward<F>(fn));
    }
    bool installer_ended() const { return logged("task: end INSTALL 0"); }
    HWND current_dialog()
    {
        return in_installer([] { return install::CurrentDialog; });
    }

    // A press and release at the centre of a window, without settling.
    static void press(HWND hwnd)
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        win16::host::click_at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void click(int id)
    {
        HWND dialog = current_dialog();
        ASSERT_NE(dialog, 0);
        HWND control = GetDlgItem(dialog, id);
        ASSERT_NE(control, 0) << id;
        press(control);
        settle();
    }
    // Puts TEXT (UTF-8) into the install dialog's source entry.
    void source(std::string const& text)
    {
        HWND dialog = current_dialog();
        ASSERT_NE(dialog, 0);
        SetDlgItemText(dialog, IDC_SOURCE_DIR, to_session(text).c_str());
    }

    // The open message box, its text and caption in UTF-8.
    struct Box {
        std::string caption;
        std::string text;
        UINT style = 0;
        HWND owner = 0;
    };
    std::optional<Box> box()
    {
        auto open = win16::host::open_message_box();
        if (!open)
            return std::nullopt;
        return Box { to_utf8(open->caption), to_utf8(open->text), open->style, open->owner };
    }
    void answer(int id)
    {
        ASSERT_TRUE(win16::host::press_message_box_button(id));
        settle();
    }

    // A profile value through the platform's profile calls, in UTF-8; "(none)" when absent.
    std::string profile(char const* file, char const* section, char const* key)
    {
        char value[256];
        GetPrivateProfileString(section, key, "(none)", value, sizeof value, file);
        return to_utf8(value);
    }

    std::string to_utf8(std::string const& text) const { return win16::host::code_page_to_utf8(m_code_page, text); }
    std::string to_session(std::string const& text) const
    {
        return win16::host::utf8_to_code_page(m_code_page, text);
    }

    bool logged(std::string const& line) const { return std::ranges::count(events.lines, line) > 0; }
    std::vector<std::string> lines_starting(std::string const& start) const
    {
        std::vector<std::string> out;
        for (auto const& l : events.lines)
            if (l.starts_with(start))
                out.push_back(l);
        return out;
    }
    std::string log() const
    {
        std::string out;
        for (auto const& l : events.lines)
            out += l + "\n";
        return out;
    }

    // Where a file of drive C ("C:\\WINDOWS\\X") lies on the host.
    fs::path on_c(std::string dos_path) const
    {
        std::replace(dos_path.begin(), dos_path.end(), '\\', '/');
        return drive_c() / dos_path.substr(3);
    }

    fs::path root() const { return m_dir / "pc"; }
    fs::path drive_c() const { return root() / "C"; }
    fs::path windows() const { return drive_c() / "WINDOWS"; }
    fs::path system() const { return windows() / "SYSTEM"; }
    fs::path utility_disk() const { return root() / "floppies" / "utility"; }

    // The session's events as --log lines, in the session's code page converted to UTF-8.
    struct Events final : win16::host::SessionEvents {
        std::function<std::string(std::string const&)> convert;
        void message_box(std::string_view caption, std::string_view text) override
        {
            lines.push_back("box: " + convert(std::string(caption)) + " | " + convert(std::string(text)));
        }
        void task_started(std::string_view module, std::string_view command_line) override
        {
            lines.push_back("task: start " + std::string(module) + " " + convert(std::string(command_line)));
        }
        void task_ended(std::string_view module, int code) override
        {
            lines.push_back("task: end " + std::string(module) + " " + std::to_string(code));
        }
        std::vector<std::string> lines;
    } events;

    std::unique_ptr<win16::host::Session> session;

private:
    void set_converter()
    {
        events.convert = [this](std::string const& s) { return to_utf8(s); };
    }

public:
    void SetUp() override { set_converter(); }

private:
    fs::path m_dir;
    int m_code_page = 1252;
    app::PoweredMachine m_pm;
    std::unique_ptr<app::PoweredScope> m_scope;
    HINSTANCE m_instance = 0;
};

}
