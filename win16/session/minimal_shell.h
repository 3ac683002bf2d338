// The minimal shell a session runs when it has no Program Manager: a task with no window
// that waits for messages until the session ends.
#pragma once

#include <windows.h>

namespace win16::session {

inline constexpr char MinimalShellModule[] = "WINSHELL";

// Starts the shell task; its instance, or 0 when it cannot be started.
HINSTANCE start_minimal_shell();

}
