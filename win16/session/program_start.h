// Starting programs in a session: a command line whose first word names an executable
// stub on the simulated drives, and the minimal shell a session without Program Manager runs.
#pragma once

#include <windows.h>

namespace win16::session {

// The module of our own minimal shell: a task with no window that waits for messages
// until the session ends.
inline constexpr char MinimalShellModule[] = "WINSHELL";

// Starts the program a command line names as WinExec does: a name without an extension
// gets ".EXE", a name without a path is looked for in the current directory, the Windows
// directory and the System directory. Returns the new instance (above 32) or the WinExec
// error: 2 file not found, 3 path not found, 11 not a Windows program we can run.
UINT start_program(LPCSTR lpCmdLine, UINT nCmdShow);

// Starts the built-in minimal shell; 0 when it cannot be started.
HINSTANCE start_minimal_shell();

}
