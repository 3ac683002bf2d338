// The run loop: picks ready tasks in a fixed order (a task that a reply or a sent message
// waits on first, then round-robin by creation), so the same inputs give the same run.
#include "win16/user/runner.h"
#include "pc/clock.h"
#include "win16/user/input.h"
#include "win16/user/queue.h"
#include "win16/user/timer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace win16::user {

using kernel::Task;
using kernel::TaskState;
using HostClock = std::chrono::steady_clock;

namespace {

HTASK g_last_run = 0;
std::mutex g_wake_mutex;
std::condition_variable g_wake_cv;
bool g_wake_flag = false;

bool is_idle_poller(Task& t) { return t.empty_peeks >= IdlePollCount && t.activity == queue_of(t).activity_at_last_peek; }

Task* pick()
{
    if (Task* p = take_preferred()) {
        if (p->state == TaskState::Ready)
            return p;
    }
    auto const& all = kernel::tasks();
    if (all.empty())
        return nullptr;
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i]->handle == g_last_run) {
            start = i + 1;
            break;
        }
    }
    // A task being ended goes first, then the ones with work, then pollers.
    for (size_t n = 0; n < all.size(); ++n) {
        Task* t = all[(start + n) % all.size()];
        if (t->state == TaskState::Ready && t->kill_requested)
            return t;
    }
    for (size_t n = 0; n < all.size(); ++n) {
        Task* t = all[(start + n) % all.size()];
        if (t->state == TaskState::Ready && (!is_idle_poller(*t) || has_pending(*t)))
            return t;
    }
    for (size_t n = 0; n < all.size(); ++n) {
        Task* t = all[(start + n) % all.size()];
        if (t->state == TaskState::Ready)
            return t;
    }
    return nullptr;
}

std::string busy_task()
{
    for (auto* t : kernel::tasks()) {
        if (t->state == TaskState::Ended)
            continue;
        bool quiet = (t->state == TaskState::Blocked || is_idle_poller(*t)) && !has_pending(*t);
        if (!quiet)
            return t->name();
    }
    return {};
}

// The watchdog's bound for one turn: what is left of the command's host bound, but never
// less than a second (or the whole bound, when that is shorter), so that a task that yields
// and merely had its turn late in the command is not taken for one that never yields.
int turn_bound_ms(HostClock::time_point deadline, int host_bound_ms)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - HostClock::now()).count();
    long long floor = std::min(host_bound_ms, 1000);
    return static_cast<int>(std::max<long long>({ left, floor, 1 }));
}

}

bool is_settled()
{
    wake_due_timer_owners();
    for (auto* t : kernel::tasks()) {
        if (t->state == TaskState::Ended)
            continue;
        if (has_pending(*t))
            return false;
        if (t->state == TaskState::Blocked)
            continue;
        if (t->state == TaskState::Ready && is_idle_poller(*t))
            continue;
        return false;
    }
    return true;
}

bool run_one_turn(int host_bound_ms)
{
    wake_due_timer_owners();
    Task* t = pick();
    if (!t)
        return false;
    g_last_run = t->handle;
    if (kernel::resume(t, host_bound_ms) == kernel::ResumeResult::Ended)
        kernel::reap_tasks();
    return true;
}

RunResult run_until(std::function<bool()> const& done, RunBounds bounds)
{
    kernel::SchedulerScope scheduling;
    auto deadline = HostClock::now() + std::chrono::milliseconds(bounds.host_ms);
    std::uint64_t virtual_end = kernel::clock().now_ns() + bounds.virtual_ms * 1'000'000;
    for (;;) {
        if (done && done())
            return { RunOutcome::ConditionMet, {} };
        if (!done && is_settled())
            return { RunOutcome::Settled, {} };
        if (kernel::clock().now_ns() >= virtual_end)
            return { RunOutcome::VirtualBound, busy_task() };
        if (HostClock::now() >= deadline)
            return { RunOutcome::HostBound, busy_task() };
        if (!run_one_turn(turn_bound_ms(deadline, bounds.host_ms))) {
            // Nothing can run: only the clock could change things, and it does not move here.
            if (done)
                return { is_settled() ? RunOutcome::Settled : RunOutcome::VirtualBound, busy_task() };
            return { RunOutcome::Settled, {} };
        }
    }
}

RunResult run_until_settled(RunBounds bounds) { return run_until(nullptr, bounds); }

RunResult advance(std::uint64_t ms, int host_bound_ms)
{
    kernel::SchedulerScope scheduling;
    auto& clock = kernel::clock();
    auto deadline = HostClock::now() + std::chrono::milliseconds(host_bound_ms);
    std::uint64_t end = clock.now_ns() + ms * 1'000'000;
    for (;;) {
        if (is_settled()) {
            if (clock.now_ns() >= end)
                return { RunOutcome::Settled, {} };
            auto next = next_timer_due();
            clock.advance_to(next && *next < end ? *next : end);
            continue;
        }
        if (clock.now_ns() >= end) {
            // The period is over; what is still busy carries on at the next command.
            return { RunOutcome::Settled, {} };
        }
        if (HostClock::now() >= deadline)
            return { RunOutcome::HostBound, busy_task() };
        if (!run_one_turn(turn_bound_ms(deadline, host_bound_ms))) {
            auto next = next_timer_due();
            clock.advance_to(next && *next < end ? *next : end);
        }
    }
}

RunResult run_interactive_slice(int wall_ms)
{
    kernel::SchedulerScope scheduling;
    auto& clock = kernel::clock();
    auto start = HostClock::now();
    auto slice_end = start + std::chrono::milliseconds(wall_ms);
    std::uint64_t virtual_start = clock.now_ns();
    auto wall_ns = [&] {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(HostClock::now() - start).count());
    };
    for (;;) {
        if (HostClock::now() >= slice_end)
            break;
        // Virtual time never falls behind the host's: a busy stretch catches up at once.
        clock.advance_to(virtual_start + wall_ns());
        bool ahead = clock.now_ns() > virtual_start + wall_ns();
        if (is_settled() || ahead) {
            auto wake_at = slice_end;
            if (ahead)
                wake_at = std::min(wake_at, start + std::chrono::nanoseconds(clock.now_ns() - virtual_start));
            else if (auto next = next_timer_due()) {
                auto until = *next > clock.now_ns() ? *next - virtual_start : 0;
                wake_at = std::min(wake_at, start + std::chrono::nanoseconds(until));
            }
            std::unique_lock lock(g_wake_mutex);
            g_wake_cv.wait_until(lock, wake_at, [] { return g_wake_flag; });
            g_wake_flag = false;
            lock.unlock();
            clock.advance_to(virtual_start + wall_ns());
            // An idle poller gets its next turn only when something arrives for it (input,
            // a due timer, a message): until then another poll would find nothing again.
            if (HostClock::now() >= slice_end)
                break;
        }
        run_one_turn(30'000);
    }
    return { is_settled() ? RunOutcome::Settled : RunOutcome::HostBound, busy_task() };
}

void wake_interactive()
{
    std::lock_guard lock(g_wake_mutex);
    g_wake_flag = true;
    g_wake_cv.notify_all();
}

void end_all_tasks()
{
    kernel::SchedulerScope scheduling;
    // Newest first, so that a task's helpers go before it.
    auto all = kernel::tasks();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        kernel::end_task(*it);
    kernel::reap_tasks();
    // No key or button stays down into the next session.
    reset_key_state();
}

}

namespace win16::user {

// A send from the runner (a script's command, the session) drives the tasks until the
// receiver has answered.
void run_until_replied(SentMessage& sm)
{
    kernel::SchedulerScope scheduling;
    while (!sm.replied) {
        if (!run_one_turn(30'000))
            break;
    }
}

}
