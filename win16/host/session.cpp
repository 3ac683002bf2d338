// The host face of a session: the session layer and USER's runner behind one object.
#include "win16/host/session.h"

#include "pc/machine.h"
#include "win16/kernel/task.h"
#include "win16/session/session.h"
#include "win16/user/runner.h"
#include "win16/user/timer.h"

namespace win16::host {

Session::Session(pc::Machine& machine, SessionOptions options)
    : m_machine(machine)
    , m_session(std::make_unique<session::Session>(machine, std::move(options)))
{
}

Session::~Session() = default;

void Session::start() { m_session->start(); }
bool Session::is_open() const { return m_session->is_open(); }
int Session::generation() const { return m_session->generation(); }
UINT Session::program_code() const { return m_session->program_code(); }

Ending Session::pending() const { return m_session->pending(); }

bool Session::finish_pending() { return m_session->finish_pending(); }
void Session::close() { m_session->close(); }

DisplayMode Session::display() const
{
    auto const& d = m_session->display();
    return { d.mode_width, d.mode_height, d.colours };
}

RECT Session::viewport() { return m_session->viewport(); }
pc::DpmsState Session::power() const { return m_machine.monitor().dpms(); }

bool is_settled() { return user::is_settled(); }
RunResult run_until_settled(RunBounds bounds) { return user::run_until_settled(bounds); }
RunResult run_until(std::function<bool()> const& done, RunBounds bounds) { return user::run_until(done, bounds); }
RunResult advance(std::uint64_t ms, int host_bound_ms) { return user::advance(ms, host_bound_ms); }
RunResult run_interactive_slice(int wall_ms) { return user::run_interactive_slice(wall_ms); }
void wake_interactive() { user::wake_interactive(); }

Pacer::Pacer()
    : m_host_start(std::chrono::steady_clock::now())
    , m_virtual_start(kernel::clock().now_ns())
{
}

std::uint64_t Pacer::target_ns() const
{
    auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_host_start);
    return m_virtual_start + static_cast<std::uint64_t>(elapsed.count());
}

RunResult Pacer::run(int wall_ms)
{
    kernel::SchedulerScope scheduling;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wall_ms);
    auto& clock = kernel::clock();
    for (;;) {
        // The clock never runs back: a busy stretch that ran ahead waits for the host.
        clock.advance_to(target_ns());
        if (user::is_settled())
            return { RunOutcome::Settled, {} };
        if (std::chrono::steady_clock::now() >= end)
            return { RunOutcome::HostBound, {} };
        if (!user::run_one_turn(30'000)) {
            // Nothing can run until the clock moves.
            return { RunOutcome::Settled, {} };
        }
    }
}

void Pacer::catch_up() { kernel::clock().advance_to(target_ns()); }

std::optional<int> Pacer::wait_ms()
{
    if (!user::is_settled())
        return 0;
    auto next = user::next_timer_due();
    if (!next)
        return std::nullopt;
    std::uint64_t target = target_ns();
    if (*next <= kernel::clock().now_ns() || *next <= target)
        return 0;
    // The clock reaches the timer when the host's time does. Rounded up, so that the loop
    // wakes when the timer is due rather than just before.
    return static_cast<int>((*next - target + 999'999) / 1'000'000);
}

}
