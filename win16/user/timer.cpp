// SetTimer and KillTimer over a 32-timer system pool. Periods run on the virtual clock in
// whole milliseconds; the 18.2 Hz tick of real hardware is not modelled, so a 1000 ms
// timer fires every 1000 ms of virtual time. A late timer keeps its phase and still gives
// one WM_TIMER, however many periods went by.
#include "pc/clock.h"
#include "win16/user/queue.h"
#include "win16/user/timer.h"
#include "win16/user/window.h"

#include <algorithm>
#include <vector>

namespace win16::user {

namespace {

struct Timer {
    HWND hwnd = 0;
    UINT id = 0;
    std::uint64_t period_ns = 0;
    TIMERPROC proc = nullptr;
    kernel::Task* task = nullptr;
    std::uint64_t due_ns = 0;
};

std::vector<Timer> g_timers;

bool due(Timer const& t) { return t.due_ns <= kernel::clock().now_ns(); }

// A task inside SendMessage takes no timer until its reply comes.
bool can_take(Timer const& t) { return !t.task || queue_of(*t.task).awaiting_reply == 0; }

}

bool take_due_timer(kernel::Task& task, HWND filter, MSG& out, bool remove)
{
    Timer* best = nullptr;
    for (auto& t : g_timers) {
        if (t.task != &task || !due(t))
            continue;
        if (filter && t.hwnd != filter)
            continue;
        if (!best || t.due_ns < best->due_ns)
            best = &t;
    }
    if (!best)
        return false;
    out = MSG { best->hwnd, WM_TIMER, static_cast<WPARAM>(best->id), reinterpret_cast<LPARAM>(best->proc),
        message_time(), cursor_position() };
    if (remove) {
        std::uint64_t now = kernel::clock().now_ns();
        while (best->due_ns <= now)
            best->due_ns += best->period_ns;
    }
    return true;
}

bool has_due_timer(kernel::Task& task)
{
    return std::any_of(g_timers.begin(), g_timers.end(), [&](Timer const& t) { return t.task == &task && due(t); });
}

void wake_due_timer_owners()
{
    for (auto& t : g_timers) {
        if (due(t) && can_take(t))
            wake(t.task);
    }
}

std::optional<std::uint64_t> next_timer_due()
{
    std::optional<std::uint64_t> next;
    for (auto& t : g_timers) {
        if (can_take(t) && (!next || t.due_ns < *next))
            next = t.due_ns;
    }
    return next;
}

void kill_timers_of_window(HWND hwnd)
{
    std::erase_if(g_timers, [&](Timer const& t) { return hwnd && t.hwnd == hwnd; });
}

void kill_timers_of_task(kernel::Task& task)
{
    std::erase_if(g_timers, [&](Timer const& t) { return t.task == &task; });
}

size_t timer_count() { return g_timers.size(); }

}

using namespace win16::user;
namespace kernel = win16::kernel;

UINT SetTimer(HWND hWnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc)
{
    kernel::note_activity();
    kernel::Task* task = kernel::current_task();
    if (hWnd) {
        auto* w = find_window(hWnd);
        if (!w)
            return 0;
        task = w->task;
    }
    if (!task)
        return 0;
    // Windows clamps a zero period to one tick.
    std::uint64_t period = static_cast<std::uint64_t>(std::max<UINT>(uTimeout, 1)) * 1'000'000;
    std::uint64_t now = kernel::clock().now_ns();
    if (hWnd) {
        for (auto& t : g_timers) {
            if (t.hwnd == hWnd && t.id == idTimer) {
                t.period_ns = period;
                t.proc = tmprc;
                t.due_ns = now + period;
                return idTimer ? idTimer : 1;
            }
        }
    }
    if (g_timers.size() >= TimerPoolSize)
        return 0;
    UINT id = idTimer;
    if (!hWnd) {
        // A timer without a window gets an identifier of the system's choosing.
        id = 1;
        while (std::any_of(g_timers.begin(), g_timers.end(), [&](Timer const& t) { return !t.hwnd && t.id == id; }))
            ++id;
    }
    g_timers.push_back(Timer { hWnd, id, period, tmprc, task, now + period });
    return id ? id : 1;
}

BOOL KillTimer(HWND hWnd, UINT idTimer)
{
    kernel::note_activity();
    auto* task = kernel::current_task();
    auto it = std::find_if(g_timers.begin(), g_timers.end(), [&](Timer const& t) {
        return t.hwnd == hWnd && t.id == idTimer && (hWnd || t.task == task);
    });
    if (it == g_timers.end())
        return FALSE;
    g_timers.erase(it);
    return TRUE;
}

DWORD GetTickCount() { return static_cast<DWORD>(kernel::clock().now_ms()); }
DWORD GetCurrentTime() { return GetTickCount(); }
