// The interactive front end: a session shown in a host window, with the host's mouse and
// keyboard turned into the PC's input, until the window is closed or Windows ends.
#pragma once

#include "app/screen_sink.h"
#include "app/script_runner.h"
#include "win16/host/screen.h"

#include <windows.h>

#include <optional>
#include <string>

namespace pc {
class Machine;
class MachineDir;
}

namespace win16::host {
class Session;
}

namespace app {

// The window title: the machine, the mode, the rate, and the monitor's state when it is not
// on: "Q472 default - 1024x768 256 colours 75 Hz - stand-by".
std::string front_end_title(
    win16::host::Session const& session, pc::Machine const& machine, std::string const& name = {});

// The picture the monitor shows: the viewport of the screen with the mouse cursor drawn
// over it at `cursor` (screen coordinates), the hourglass when `wait` is set, else the arrow.
// Screenshots leave the cursor out; only the window shows it.
win16::host::Surface compose_frame(win16::host::Surface const& screen, RECT viewport, POINT cursor, bool wait);

struct FrontEndTarget {
    win16::host::Session& session;
    pc::Machine& machine;
    pc::MachineDir& dir;
    // The machine's name for the title.
    std::string name;
    // Where --record writes the script of what the user does; none without it.
    std::optional<std::string> record;
};

// Runs until the user closes the window or Windows ends (ExitOk); a task that never yields
// ends the process in the watchdog (ExitWatchdog). Frames are made only when the picture,
// the cursor or the monitor's state changed; between host events the loop sleeps until the
// next timer is due.
RunEnd run_front_end(FrontEndTarget target, ScreenSink& sink);

}
