// Tasks: one running program instance each, its WinMain on a stack of its own (a fiber, see
// fiber.h) in the runner's host thread. Exactly one context runs at a time (the runner or
// one task), as in the cooperative tasks of Windows 3.1; switches happen only where a task
// yields. A host thread watches the turns: a task that keeps its turn past the host bound
// cannot be taken back, so the process ends (see resume()).
#pragma once

#include "win16/kernel/module.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pc {
class Clock;
}

namespace win16::kernel {

enum class TaskState {
    Ready,   // wants its turn: has something to do, or polls
    Blocked, // waits for a message, a reply or an event
    Running,
    Ended,
};

// Thrown at a yield point of a task that is being ended from outside, and caught at the
// task's entry; it unwinds the program's stack with its destructors.
struct TaskEnd { };

namespace fiber {
struct Fiber;
}

// The data instance of a context that runs platform code only: switching to it leaves the
// instance data that is in place as it is.
inline constexpr HINSTANCE NoInstanceData = static_cast<HINSTANCE>(0xFFFF);

// The exit status of a process whose watchdog fired.
inline constexpr int WatchdogExitCode = 5;

struct Task {
    HTASK handle = 0;
    HINSTANCE instance = 0;
    HINSTANCE previous_instance = 0;
    Module const* module = nullptr;
    std::string cmdline;
    int show = 0;
    TaskState state = TaskState::Ready;
    int exit_code = 0;
    bool kill_requested = false;
    bool killed = false;
    // The module is platform code (Module::platform): no instance data of its own.
    bool platform = false;
    // The instance whose data this task's code currently runs with (its own, or another's
    // while a callback of that instance runs in this task's turn; NoInstanceData while a
    // platform task runs its own code).
    HINSTANCE data_instance = 0;
    // The instance's copy of the common section, and of its program's own section (slot
    // own_section, 0 when the module has none).
    std::vector<unsigned char> instance_data;
    size_t own_section = 0;
    std::vector<unsigned char> own_section_data;
    // Counts every Windows call other than an empty poll; the settle rule looks at it.
    std::uint64_t activity = 0;
    int empty_peeks = 0;
    // The USER layer's per-task state (message queue and the like).
    std::shared_ptr<void> user;
    fiber::Fiber* fiber = nullptr;

    char const* name() const { return module && module->name ? module->name : "?"; }
};

// Creates an instance of a module; the task runs when the runner next gives it its turn.
// Returns null when the module has no entry point.
Task* start_task(Module const& module, char const* cmdline, int show);

// The task whose code is running, or null for the runner.
Task* current_task();
Task* find_task(HTASK handle);
Task* find_task_by_instance(HINSTANCE instance);
// Live tasks in creation order (ended ones stay until reaped).
std::vector<Task*> const& tasks();
// Another running instance of the module, as hPrevInstance sees it; 0 when none.
HINSTANCE previous_instance_of(Module const& module);

// Task side: switch back to the runner. The task's state tells the runner whether to
// give it another turn. Throws TaskEnd when the task is being ended.
void yield_to_runner();
// Marks that the current task made a Windows call (see Task::activity).
void note_activity();

// Runner side: gives the task a turn and returns when it yields or ends. When
// `host_bound_ms` is positive and the turn lasts longer, the watchdog thread prints the
// task's name and ends the process with WatchdogExitCode, saving nothing: the runner's
// thread is the task's, so nothing could take the turn back.
enum class ResumeResult {
    Yielded,
    Ended,
};
ResumeResult resume(Task* task, int host_bound_ms);
// Ends a task from outside: it unwinds at its yield point (or before WinMain, if it never
// ran), its end hooks run and its stack is freed. From inside a task, ending itself
// throws TaskEnd; ending another task marks it and it unwinds at its next turn.
void end_task(Task* task);
// Frees and forgets tasks that have ended.
void reap_tasks();

// Called on the task's stack after WinMain returns or unwinds, with the task's own data
// in place; `killed` is true when it is being ended from outside (nothing may yield then).
using TaskEndHook = void (*)(Task& task, bool killed);
void add_task_end_hook(TaskEndHook hook);

// Called in the context that gets the turn, each time it gets it: with the task about to
// run, or null when the runner has it back. For state that follows the running task, such
// as its DOS current directory. Must not yield.
using TaskSwitchHook = void (*)(Task* now);
void add_task_switch_hook(TaskSwitchHook hook);

// Runs `fn` with the data of `instance` in place, restoring the caller's afterwards. An
// instance that is not a task's (0, a library) leaves the data as it is.
template<typename F>
decltype(auto) call_in_instance(HINSTANCE instance, F&& fn);

// The data switch behind call_in_instance; returns the previous instance.
HINSTANCE enter_instance(HINSTANCE instance);
void leave_instance(HINSTANCE previous);

// Opened by the runner's loops, which run no program code between turns: while one is open,
// a task that yields leaves its data in place, and the next task of the same instance (or a
// platform task) finds nothing to copy. Closing the outermost puts the runner's data back.
class SchedulerScope {
public:
    SchedulerScope();
    ~SchedulerScope();
    SchedulerScope(SchedulerScope const&) = delete;
    SchedulerScope& operator=(SchedulerScope const&) = delete;

private:
    HINSTANCE m_previous;
};

// How many times the instance data in place was exchanged for another instance's.
std::uint64_t instance_data_swaps();

// What a FARPROC handed to Windows stands for: a proc instance's function and instance,
// or a plain function that runs with `fallback`'s data.
struct ProcBinding {
    FARPROC proc = nullptr;
    HINSTANCE instance = 0;
};
ProcBinding resolve_proc(FARPROC proc, HINSTANCE fallback);
// Callback pointers travel as FARPROC, as they did in Win16.
template<typename F>
FARPROC as_farproc(F f)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}
template<typename F>
F from_farproc(FARPROC p)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
}
size_t proc_instance_count();

// The clock the platform runs on: the current machine's, or a clock of its own.
pc::Clock& clock();

template<typename F>
decltype(auto) call_in_instance(HINSTANCE instance, F&& fn)
{
    struct Restore {
        HINSTANCE previous;
        ~Restore() { leave_instance(previous); }
    } restore { enter_instance(instance) };
    return fn();
}

}
