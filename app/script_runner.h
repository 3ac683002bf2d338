// Runs q472 scripts against a Windows session: the settle rule before every command, the
// virtual and host bounds, the watchdog, and each command's meaning.
#pragma once

#include "app/script.h"

#include <string>

namespace pc {
class Machine;
class MachineDir;
}

namespace win16::host {
class Session;
}

namespace app {

struct ScriptTarget {
    win16::host::Session& session;
    pc::Machine& machine;
    pc::MachineDir& dir;
    // How long a task may keep running without yielding, and a command may wait, in host time.
    int host_bound_ms = 30'000;
};

// What ended a run: ExitOk or ExitFailure (the message is on stderr). A task that does not
// yield within the host bound never returns here: the kernel's watchdog ends the process
// with ExitWatchdog, naming the task.
struct RunEnd {
    int code = 0;
    std::string task;
};

// Runs every step in order; stops at the first failure.
RunEnd run_script(script::Script const& script, ScriptTarget target);

// Lets the session run until it first settles, carrying out restarts on the way; for a
// headless run without a script. `what` names the run in a failure message.
RunEnd settle_session(win16::host::Session& session, std::string const& what, int host_bound_ms = 30'000);

}
