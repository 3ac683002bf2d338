// The system's timers: a pool shared by every task, periods in virtual milliseconds.
#pragma once

#include "win16/kernel/task.h"
#include <windows.h>

#include <cstdint>
#include <optional>

namespace win16::user {

// A due timer of the task (matching the window filter) as a WM_TIMER; with `remove`, the
// timer's next period starts.
bool take_due_timer(kernel::Task& task, HWND filter, MSG& out, bool remove);
bool has_due_timer(kernel::Task& task);
// Wakes the owners of timers that are due now.
void wake_due_timer_owners();
// When the next timer of any task falls due, in clock nanoseconds.
std::optional<std::uint64_t> next_timer_due();
void kill_timers_of_window(HWND hwnd);
void kill_timers_of_task(kernel::Task& task);
size_t timer_count();

constexpr int TimerPoolSize = 32;

}
