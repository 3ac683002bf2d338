// The minimal shell: a built-in task with no file on any drive, so that a session can come
// up without Program Manager (installer runs and platform tests want an empty desktop).
#include "win16/session/minimal_shell.h"

#include "win16/kernel/events.h"
#include "win16/kernel/module.h"
#include "win16/kernel/task.h"

namespace win16::session {

namespace {

    int minimal_shell_main(HINSTANCE, HINSTANCE, LPSTR, int)
    {
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        return static_cast<int>(msg.wParam);
    }

    kernel::Module const MinimalShell { .name = MinimalShellModule, .win_main = minimal_shell_main, .platform = true };

}

HINSTANCE start_minimal_shell()
{
    auto const* module = kernel::register_module(MinimalShell);
    auto* task = module ? kernel::start_task(*module, "", SW_SHOWNORMAL) : nullptr;
    if (!task)
        return 0;
    // The loader reports the tasks it starts; this one it never sees.
    session_events().task_started(task->name(), task->cmdline);
    return task->instance;
}

}
