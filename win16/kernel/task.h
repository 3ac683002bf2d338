// Tasks: one running program instance each, its WinMain on its own host thread. A baton
// lets exactly one context run at a time (the runner or one task), so the threads behave
// as the cooperative tasks of Windows 3.1; switches happen only where a task yields.
#pragma once

#include "win16/kernel/module.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

// One context's turn to run (a task's, or the runner's): the context that hands over raises
// it, the owner lowers it as it starts its turn. The owner spins for a few microseconds
// before it sleeps, since most turns come back sooner than a sleeping thread wakes.
struct Baton {
    std::atomic<bool> given { false };
    std::atomic<bool> sleeping { false };
    std::mutex mutex;
    std::condition_variable wakeup;
};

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
    // The instance whose data this task's code currently runs with (its own, or another's
    // while a callback of that instance runs in this task's turn).
    HINSTANCE data_instance = 0;
    std::vector<unsigned char> instance_data;
    // Counts every Windows call other than an empty poll; the settle rule looks at it.
    std::uint64_t activity = 0;
    int empty_peeks = 0;
    // The USER layer's per-task state (message queue and the like).
    std::shared_ptr<void> user;
    Baton baton;
    std::thread thread;

    char const* name() const { return module && module->name ? module->name : "?"; }
};

// Creates an instance of a module; the task runs when the runner next gives it its turn.
// Returns null when the module has no entry point.
Task* start_task(Module const& module, char const* cmdline, int show);

// The task whose code is running on this thread, or null for the runner.
Task* current_task();
Task* find_task(HTASK handle);
Task* find_task_by_instance(HINSTANCE instance);
// Live tasks in creation order (ended ones stay until reaped).
std::vector<Task*> const& tasks();
// Another running instance of the module, as hPrevInstance sees it; 0 when none.
HINSTANCE previous_instance_of(Module const& module);

// Task side: hand the baton to the runner. The task's state tells the runner whether to
// give it another turn. Throws TaskEnd when the task is being ended.
void yield_to_runner();
// Marks that the current task made a Windows call (see Task::activity).
void note_activity();

// Runner side.
enum class ResumeResult {
    Yielded,
    Ended,
    // The task kept the baton past the host bound; it is still running.
    Watchdog,
};
ResumeResult resume(Task* task, int host_bound_ms);
// After a watchdog: wait again for the same task to give the baton back.
ResumeResult wait_for_baton(Task* task, int host_bound_ms);
// Ends a task from outside: it unwinds at its yield point (or before WinMain, if it never
// ran), its end hooks run and its thread is joined. From inside a task, ending itself
// throws TaskEnd; ending another task marks it and it unwinds at its next turn.
void end_task(Task* task);
// Joins and forgets tasks that have ended.
void reap_tasks();

// Called on the task's thread after WinMain returns or unwinds, with the task's own data
// in place; `killed` is true when it is being ended from outside (nothing may yield then).
using TaskEndHook = void (*)(Task& task, bool killed);
void add_task_end_hook(TaskEndHook hook);

// Called on the thread that gets the baton, each time it gets it: with the task about to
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
