// What the headless runner and the front end drive a session with: settling, running to a
// bound, advancing virtual time with timers, the host watchdog, and ending every task.
#pragma once

#include "win16/kernel/task.h"

#include <cstdint>
#include <functional>
#include <string>

namespace win16::user {

enum class RunOutcome {
    Settled,
    ConditionMet,
    // The virtual bound ran out with tasks still busy.
    VirtualBound,
    // The host bound ran out while tasks kept yielding. (A task that keeps its turn past
    // the host bound never comes back here: the kernel's watchdog ends the process.)
    HostBound,
};

struct RunResult {
    RunOutcome outcome = RunOutcome::Settled;
    // The busy task for the bounds.
    std::string task;
};

struct RunBounds {
    std::uint64_t virtual_ms = 60'000;
    int host_ms = 30'000;
};

// No task has a sent or posted message, input, paint or due timer pending, and every task
// is blocked in GetMessage, WaitMessage or a modal loop, or is an idle poller (its last
// 16 PeekMessage calls found nothing and it made no other Windows call in between).
bool is_settled();

// Runs tasks until the session settles, without moving the clock to a future timer.
RunResult run_until_settled(RunBounds bounds = {});
// Runs until `done` holds (checked whenever the session settles and after every turn), or
// a bound runs out. Settling alone does not end it.
RunResult run_until(std::function<bool()> const& done, RunBounds bounds = {});
// Advances the clock by exactly `ms`: tasks run, timers fire when due, and while the
// session is settled the clock jumps to the next timer. The host bound still applies.
RunResult advance(std::uint64_t ms, int host_bound_ms = 30'000);

// Interactive pacing: runs the session for about `wall_ms` of host time with the virtual
// clock following the host's; while the session is settled it sleeps until the next timer,
// the end of the slice or wake_interactive(), so an idle poller costs almost nothing.
RunResult run_interactive_slice(int wall_ms);
// Thread-safe: ends a sleeping interactive slice early (new input has arrived).
void wake_interactive();

// Gives one ready task one turn; false when no task is ready.
bool run_one_turn(int host_bound_ms);

// Ends every task from outside (session end), then reaps them.
void end_all_tasks();

}
