// A Windows session on a simulated PC: the display SYSTEM.INI configures, the shell and
// the start-up programs, and the end of the session through ExitWindows, which may start
// the next one. Exactly one session is current at a time.
#pragma once

#include "win16/session/display_choice.h"

#include <windows.h>

#include <functional>
#include <string>

namespace pc {
class Machine;
}

namespace win16::session {

struct SessionOptions {
    // Run our minimal shell whatever SYSTEM.INI [boot] shell= names.
    bool minimal_shell = false;
    // Run this command line as the shell instead of SYSTEM.INI's (a DOS prompt that is
    // the session's only program: Windows ends with it).
    std::string shell;
    // The program of the first session, started after the shell and WIN.INI's programs.
    std::string program;
    // Its current directory ("A:\\"); empty to start it in the current one, as WinExec does.
    std::string program_directory;
    // Start it in its program's directory instead, as a Program Manager item starts.
    bool start_in_program_directory = false;
    // Where notes about the session go (a display that fell back, a start-up program that
    // is missing); stderr when not set.
    std::function<void(std::string const&)> note;
};

enum class Ending {
    None,
    // ExitWindows(EW_RESTARTWINDOWS) was agreed by every window: a new session follows.
    Restart,
    // Windows ends: ExitWindows with a DOS exit code, or the shell ended.
    Exit,
};

class Session {
public:
    Session(pc::Machine& machine, SessionOptions options);
    ~Session();
    Session(Session const&) = delete;
    Session& operator=(Session const&) = delete;

    // The session ExitWindows acts on; null when none is open.
    static Session* current();

    // Brings up the first session. The first program's start code is in program_code().
    void start();
    bool is_open() const { return m_open; }
    // 1 for the first session, one more for each restart.
    int generation() const { return m_generation; }

    // What the tasks asked for; a driving loop calls finish_pending() when this is set.
    Ending pending() const;
    // Carries out a pending ending: closes the session and, for a restart, starts the next
    // one. Returns whether a session is open afterwards.
    bool finish_pending();
    // Ends the session as Windows closes it: every task ends, profile caches are flushed.
    void close();

    // The WinExec code of the first session's program (above 32 when it started), 0 when
    // none was asked for.
    UINT program_code() const { return m_program_code; }
    DisplayChoice const& display() const { return m_display; }
    // The part of the screen the monitor shows: all of it, or under a virtual desktop a
    // mode-sized viewport that follows the cursor.
    RECT viewport();

    // The ExitWindows behaviour: every top-level window is asked; returns FALSE when one
    // refuses. Otherwise the session is marked to end and, called from a task, that task
    // ends at once.
    BOOL exit_windows(DWORD return_code);

private:
    void begin();
    void set_mode();
    void start_programs();
    void note(std::string const& text) const;

    pc::Machine& m_machine;
    SessionOptions m_options;
    DisplayChoice m_display;
    bool m_open = false;
    int m_generation = 0;
    Ending m_pending = Ending::None;
    HTASK m_shell = 0;
    UINT m_program_code = 0;
    int m_view_x = 0;
    int m_view_y = 0;
};

// Start-up work of other parts of the platform (system window classes and the like),
// run at the start of every session before any program starts.
using SessionStartHook = void (*)();
void add_session_start_hook(SessionStartHook hook);

}
