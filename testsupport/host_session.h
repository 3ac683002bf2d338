// A machine made from the built-in template as `q472 new` makes it, powered on as the
// commands power it (AUTOEXEC.BAT run), and a Windows session on it started through
// win16/host, driven in process: clicks, answers to message boxes, profile values, and the
// session's events as --log lines in UTF-8.
#pragma once

#include "pc/dos/powered_machine.h"
#include "pc/machine_dir.h"
#include "testsupport/files.h"
#include "win16/host/events.h"
#include "win16/host/session.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace q472_testing {

class HostSession : public testing::Test {
protected:
    HostSession();
    ~HostSession() override;

    // A new machine of this edition, as `q472 new` makes it.
    void make_machine(pc::Edition edition = pc::Edition::Us);
    // Lets SYSTEM.INI [boot] shell= name a file that is not there: the session then runs
    // without Program Manager.
    void without_program_manager();
    // Replaces the first SYSTEM.INI line that starts with `start` (adds the line to [boot]
    // when there is none).
    void set_system_ini_line(std::string const& start, std::string const& line);

    // Opens and powers the machine (made first when there is none) and puts the floppy of
    // that id in drive A: (none for an empty id).
    void power_on(std::string const& floppy = "");
    // Starts Windows with PROGRAM run from DIRECTORY and lets it settle; the program's
    // instance.
    HINSTANCE start_session(std::string const& program, std::string const& directory);
    void close();

    void settle();
    void run_until(std::function<bool()> const& done);

    // A press and release at the centre of a window, without settling.
    static void press(HWND hwnd);

    // The open message box, its text and caption in UTF-8.
    struct Box {
        std::string caption;
        std::string text;
        UINT style = 0;
        HWND owner = 0;
    };
    std::optional<Box> box();
    // Presses the open box's button of that ID and settles.
    void answer(int id);

    // A profile value through the platform's profile calls, in UTF-8; "(none)" when absent.
    std::string profile(char const* file, char const* section, char const* key);

    std::string to_utf8(std::string const& text) const;
    std::string to_session(std::string const& text) const;

    bool logged(std::string const& line) const;
    std::vector<std::string> lines_starting(std::string const& start) const;
    std::string log() const;

    // Where a file of drive C ("C:\\WINDOWS\\X") lies on the host.
    fs::path on_c(std::string dos_path) const;

    // The powered machine (after power_on).
    pc::Machine& machine() { return *m_pm.machine; }
    pc::MachineDir& machine_dir() { return *m_pm.dir; }

    fs::path root() const { return m_dir / "pc"; }
    fs::path drive_c() const { return root() / "C"; }
    fs::path windows() const { return drive_c() / "WINDOWS"; }
    fs::path system() const { return windows() / "SYSTEM"; }
    fs::path utility_disk() const { return root() / "floppies" / "utility"; }

    // The session's events as --log lines, converted from the session's code page to UTF-8.
    struct Events final : win16::host::SessionEvents {
        std::function<std::string(std::string const&)> convert;
        void message_box(std::string_view caption, std::string_view text) override;
        void task_started(std::string_view module, std::string_view command_line) override;
        void task_ended(std::string_view module, int code) override;
        std::vector<std::string> lines;
    } events;

    std::unique_ptr<win16::host::Session> session;

private:
    fs::path m_dir;
    int m_code_page = 1252;
    pc::dos::PoweredMachine m_pm;
    std::unique_ptr<pc::dos::PoweredScope> m_scope;
};

}
