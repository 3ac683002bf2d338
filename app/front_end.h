// The interactive front end: a session shown in a host window, with the host's mouse and
// keyboard turned into the PC's input, until the window is closed or Windows ends.
#pragma once

#include "app/screen_sink.h"
#include "app/script_runner.h"

#include <windows.h>

namespace pc {
class Machine;
}

namespace win16::host {
class Session;
}

namespace app {

// The window title for the session's mode: "Q472 - 1024x768 256 colours 75 Hz".
std::string front_end_title(win16::host::Session const& session, pc::Machine const& machine);

// The picture the monitor shows: the viewport of the screen with the mouse cursor drawn
// over it at `cursor` (screen coordinates), the hourglass when `wait` is set, else the arrow.
// Screenshots leave the cursor out; only the window shows it.
win16::host::Surface compose_frame(win16::host::Surface const& screen, RECT viewport, POINT cursor, bool wait);

// Runs until the user closes the window or Windows ends (ExitOk); a task that never yields
// ends the process in the watchdog (ExitWatchdog). Ctrl+F12 writes q472-screenshot-N.png
// into the current directory.
RunEnd run_front_end(win16::host::Session& session, pc::Machine& machine, ScreenSink& sink);

}
