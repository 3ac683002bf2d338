// The session's life: display and mode set at start, the shell and start-up programs,
// and ExitWindows asking every top-level window before the session ends or restarts.
#include "win16/session/session.h"

#include "pc/machine.h"
#include "pc/dos/dos_system.h"
#include "pc/monitor.h"
#include "pc/video_bios.h"
#include "win16/gdi/display.h"
#include "win16/gdi/ownership.h"
#include "win16/kernel/code_page.h"
#include "win16/kernel/events.h"
#include "win16/kernel/task.h"
#include "win16/kernel/loader.h"
#include "win16/progman/progman.h"
#include "win16/session/dos_box.h"
#include "win16/session/minimal_shell.h"
#include "win16/user/controls/control.h"
#include "win16/user/queue.h"
#include "win16/user/runner.h"
#include "win16/user/screen.h"
#include "win16/user/window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace win16::session {

namespace {

    Session* g_current = nullptr;

    std::vector<SessionStartHook>& start_hooks()
    {
        static std::vector<SessionStartHook> hooks;
        return hooks;
    }

    // The profile files Windows and these programs keep; their cached copies are dropped
    // when a session ends so that the next one reads what is on the disk.
    constexpr char const* ProfileFiles[] = { "WIN.INI", "SYSTEM.INI", "PROGMAN.INI", "CONTROL.INI", "WIFEMAN.INI",
        "QUENLO.INI" };

    std::vector<std::string> split_programs(std::string const& line)
    {
        std::vector<std::string> out;
        std::string word;
        for (char c : line) {
            if (c == ' ' || c == '\t' || c == ',') {
                if (!word.empty())
                    out.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty())
            out.push_back(word);
        return out;
    }

    // Tasks of this session that have ended; the GDI objects they left are reclaimed when
    // the session ends, as leaving Windows frees them.
    std::vector<HTASK> g_ended_tasks;

    // The minimal shell is the one task the loader did not start, so its end is reported here.
    HTASK g_minimal_shell = 0;

    void note_task_end(kernel::Task& task, bool killed)
    {
        g_ended_tasks.push_back(task.handle);
        if (task.handle == g_minimal_shell) {
            g_minimal_shell = 0;
            if (killed)
                session_events().task_closed(task.name());
            else
                session_events().task_ended(task.name(), task.exit_code);
        }
    }

    // Where a command line's program lies, as Program Manager starts an item there: the
    // directory of its path, or of the file WinExec's search finds for a bare name.
    std::string program_directory(std::string const& command_line)
    {
        auto begin = command_line.find_first_not_of(" \t");
        if (begin == std::string::npos)
            return {};
        auto end = command_line.find_first_of(" \t", begin);
        std::string program = command_line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        std::string path;
        if (kernel::search_module_file(program, ".EXE", path) != 0)
            return {};
        auto cut = path.find_last_of('\\');
        if (cut == std::string::npos)
            return {};
        return path.substr(0, cut == 2 ? 3 : cut);
    }

    std::vector<HWND> top_level_handles()
    {
        std::vector<HWND> out;
        for (auto* w : user::top_level())
            out.push_back(w->handle);
        return out;
    }

}

void add_session_start_hook(SessionStartHook hook)
{
    auto& hooks = start_hooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

Session::Session(pc::Machine& machine, SessionOptions options)
    : m_machine(machine)
    , m_options(std::move(options))
{
}

Session::~Session()
{
    if (m_open)
        close();
}

Session* Session::current() { return g_current; }

void Session::note(std::string const& text) const
{
    if (m_options.note)
        m_options.note(text);
    else
        std::fprintf(stderr, "q472: %s\n", text.c_str());
}

void Session::start()
{
    m_generation = 0;
    begin();
}

void Session::set_mode()
{
    pc::BiosRegs regs;
    regs.ax = pc::vbe::SetMode;
    regs.bx = m_display.vesa;
    m_machine.interrupt(0x10, regs);
    if (regs.ax == pc::vbe::Success)
        return;
    note("the adapter refused mode " + std::to_string(m_display.mode_width) + "x"
        + std::to_string(m_display.mode_height) + " with " + m_display.colours + " colours; using VGA");
    m_display = vga_display();
    regs = {};
    regs.ax = pc::vbe::SetMode;
    regs.bx = m_display.vesa;
    m_machine.interrupt(0x10, regs);
}

void Session::begin()
{
    ++m_generation;
    m_pending = Ending::None;
    m_shell = 0;
    g_current = this;
    m_open = true;

    set_session_code_page(pc::edition_code_page(m_machine.profile().edition));
    m_display = choose_display(m_machine.profile().memory_kb);
    if (!m_display.fallback.empty())
        note(m_display.fallback);
    // The mode set wakes a monitor left in stand-by, and the log says so.
    m_machine.monitor().on_dpms_change([](pc::DpmsState s) { session_events().dpms(pc::dpms_name(s)); });
    set_mode();
    gdi::set_display_config(m_display.config);
    user::set_screen_size(m_display.config.width, m_display.config.height);
    m_view_x = 0;
    m_view_y = 0;

    session_events().session_started(
        m_display.mode_width, m_display.mode_height, m_display.colours, m_machine.refresh().text());

    kernel::add_task_end_hook(note_task_end);
    // GDI learns which task makes each object, so that a task's leftovers can be reclaimed.
    gdi::set_task_query([] { return GetCurrentTask(); });
    // The standard control classes exist before any program builds a dialog.
    user::register_system_controls();
    // A DOS application started from Windows shows its output in a window of its own.
    kernel::set_dos_box_factory(dos_box_factory());
    progman::progman_module();
    progman::set_exit_windows(ExitWindows);
    for (auto hook : start_hooks())
        hook();
    start_programs();
}

void Session::start_programs()
{
    HINSTANCE shell = 0;
    if (!m_options.minimal_shell) {
        char name[128] = {};
        if (m_options.shell.empty())
            GetPrivateProfileString("boot", "shell", "progman.exe", name, sizeof name, "SYSTEM.INI");
        else
            lstrcpyn(name, m_options.shell.c_str(), sizeof name);
        UINT code = kernel::exec_program(name, SW_SHOWNORMAL);
        if (code >= 32)
            shell = static_cast<HINSTANCE>(code);
        else
            note(std::string("SYSTEM.INI [boot] shell=") + name + " cannot be started (WinExec code "
                + std::to_string(code) + "); using the minimal shell");
    }
    if (!shell) {
        shell = start_minimal_shell();
        if (auto* t = kernel::find_task_by_instance(shell))
            g_minimal_shell = t->handle;
    }
    if (auto* t = kernel::find_task_by_instance(shell))
        m_shell = t->handle;

    static constexpr struct {
        char const* key;
        UINT show;
    } StartUp[] = { { "load", SW_SHOWMINNOACTIVE }, { "run", SW_SHOWNORMAL } };
    for (auto const& entry : StartUp) {
        char line[256] = {};
        GetProfileString("windows", entry.key, "", line, sizeof line);
        for (auto const& program : split_programs(line)) {
            UINT code = kernel::exec_program(program.c_str(), entry.show);
            if (code < 32)
                note(std::string("WIN.INI [windows] ") + entry.key + "=: " + program + " cannot be started (WinExec code "
                    + std::to_string(code) + ")");
        }
    }

    if (m_generation == 1 && !m_options.program.empty()) {
        // The program is what the user starts once Windows is up, as a Program Manager item
        // is opened: the shell and the load= and run= programs first finish starting, so
        // that a silent start of the same program from load= is over before this one asks
        // for a previous instance.
        user::run_until_settled();
        std::string directory = m_options.program_directory;
        if (m_options.start_in_program_directory)
            directory = program_directory(m_options.program);
        m_program_code = kernel::exec_program(
            m_options.program.c_str(), SW_SHOWNORMAL, directory.empty() ? nullptr : directory.c_str());
    }
}

Ending Session::pending() const
{
    if (m_pending != Ending::None || !m_open)
        return m_pending;
    // Windows ends when its shell does.
    auto* shell = kernel::find_task(m_shell);
    if (m_shell && (!shell || shell->state == kernel::TaskState::Ended))
        return Ending::Exit;
    return Ending::None;
}

bool Session::finish_pending()
{
    Ending ending = pending();
    if (ending == Ending::None)
        return m_open;
    close();
    if (ending == Ending::Restart)
        begin();
    return m_open;
}

void Session::close()
{
    if (!m_open)
        return;
    if (m_pending == Ending::None) {
        // Windows is closed from outside (the end of a run): every window learns the session
        // ends, as when the user leaves Windows, so that programs can keep their settings.
        for (HWND hwnd : top_level_handles())
            if (IsWindow(hwnd))
                SendMessage(hwnd, WM_ENDSESSION, TRUE, 0);
    }
    user::end_all_tasks();
    // Leaving Windows frees every library, whoever forgot to free it.
    kernel::unload_all_modules();
    kernel::set_dos_box_factory(nullptr);
    g_minimal_shell = 0;
    for (HTASK task : g_ended_tasks)
        gdi::release_task_objects(task);
    g_ended_tasks.clear();
    for (auto const* file : ProfileFiles)
        WritePrivateProfileString(nullptr, nullptr, nullptr, file);
    m_machine.monitor().on_dpms_change(nullptr);
    m_open = false;
    m_pending = Ending::None;
    m_shell = 0;
    if (g_current == this)
        g_current = nullptr;
    session_events().session_ended();
}

RECT Session::viewport()
{
    int sw = m_display.config.width;
    int sh = m_display.config.height;
    int mw = std::min(m_display.mode_width, sw);
    int mh = std::min(m_display.mode_height, sh);
    if (mw < sw || mh < sh) {
        // The picture pans so that the cursor stays on it, as the driver's panning does.
        POINT pt = user::cursor_position();
        if (pt.x < m_view_x)
            m_view_x = pt.x;
        else if (pt.x >= m_view_x + mw)
            m_view_x = pt.x - mw + 1;
        if (pt.y < m_view_y)
            m_view_y = pt.y;
        else if (pt.y >= m_view_y + mh)
            m_view_y = pt.y - mh + 1;
        m_view_x = std::clamp(m_view_x, 0, sw - mw);
        m_view_y = std::clamp(m_view_y, 0, sh - mh);
    } else {
        m_view_x = 0;
        m_view_y = 0;
    }
    return RECT { m_view_x, m_view_y, m_view_x + mw, m_view_y + mh };
}

BOOL Session::exit_windows(DWORD return_code)
{
    if (!m_open)
        return FALSE;
    std::vector<HWND> asked;
    for (HWND hwnd : top_level_handles()) {
        if (!IsWindow(hwnd))
            continue;
        asked.push_back(hwnd);
        if (!SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0)) {
            // Everyone asked so far, the refusing window included, learns the session goes on.
            for (HWND h : asked)
                if (IsWindow(h))
                    SendMessage(h, WM_ENDSESSION, FALSE, 0);
            return FALSE;
        }
    }
    for (HWND hwnd : top_level_handles())
        if (IsWindow(hwnd))
            SendMessage(hwnd, WM_ENDSESSION, TRUE, 0);
    m_pending = LOWORD(return_code) == EW_RESTARTWINDOWS ? Ending::Restart : Ending::Exit;
    // Windows does not return to a caller whose session is over.
    if (auto* self = kernel::current_task())
        kernel::end_task(self);
    return TRUE;
}

}

BOOL ExitWindows(DWORD dwReturnCode, UINT)
{
    auto* s = win16::session::Session::current();
    return s ? s->exit_windows(dwReturnCode) : FALSE;
}
