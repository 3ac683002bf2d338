// A Windows session as the host drives it: start, the restarts and the end ExitWindows asks
// for, close, and running it (to a settle, to a condition, through virtual time, paced to
// the host's clock) under the host watchdog. Exactly one session is open at a time.
#pragma once

#include "pc/monitor.h"
#include "win16/session/session.h"
#include "win16/user/runner.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pc {
class Machine;
}

namespace win16::host {

// The session's options and ending, and the runner's bounds and outcomes, are the layers'
// own types: the face names them for the host rather than copying them.
using SessionOptions = session::SessionOptions;
using Ending = session::Ending;
using RunOutcome = user::RunOutcome;
using RunResult = user::RunResult;
using RunBounds = user::RunBounds;

// The mode the session's display runs in.
struct DisplayMode {
    int width = 640;
    int height = 480;
    // "16", "256", "32K", "64K" or "16.7M".
    std::string colours = "16";
};

class Session {
public:
    Session(pc::Machine& machine, SessionOptions options);
    ~Session();
    Session(Session const&) = delete;
    Session& operator=(Session const&) = delete;

    // Brings up the first session. The first program's start code is in program_code().
    void start();
    bool is_open() const;
    // 1 for the first session, one more for each restart.
    int generation() const;
    // The WinExec code of the first session's program (above 32 when it started: its
    // instance), 0 when none was asked for.
    UINT program_code() const;

    // What the tasks asked for; finish_pending() carries it out.
    Ending pending() const;
    // Closes the session for a pending ending and, for a restart, starts the next one.
    // Returns whether a session is open afterwards.
    bool finish_pending();
    // Ends the session as Windows closes it: every task ends, profile caches are flushed.
    void close();

    DisplayMode display() const;
    // The part of the screen the monitor shows: all of it, or under a virtual desktop a
    // mode-sized viewport that follows the cursor.
    RECT viewport();
    // The power state the machine's monitor is in (DPMS, as the adapter signals it).
    pc::DpmsState power() const;

private:
    pc::Machine& m_machine;
    std::unique_ptr<session::Session> m_session;
};

// No task has a message, input, paint or due timer pending, and every task waits for a
// message or is an idle poller.
bool is_settled();
// Runs tasks until the session settles, without moving the clock to a future timer.
RunResult run_until_settled(RunBounds bounds = {});
// Runs until `done` holds (checked whenever the session settles and after every turn), or
// a bound runs out. Settling alone does not end it.
RunResult run_until(std::function<bool()> const& done, RunBounds bounds = {});
// Advances the clock by exactly `ms`: tasks run, timers fire when due, and while the
// session is settled the clock jumps to the next timer. The host bound still applies.
RunResult advance(std::uint64_t ms, int host_bound_ms = 30'000);
// Runs about `wall_ms` of host time with the virtual clock following the host's; sleeps
// while the session is settled until the next timer, the end of the slice or wake().
RunResult run_interactive_slice(int wall_ms);
// Thread-safe: ends a sleeping interactive slice early (new input has arrived).
void wake_interactive();

// Pacing for a host loop that waits for its own events (a window's): the virtual clock
// follows the host's from the pacer's making on, across the host's waits, and each run()
// lets the tasks work until the session settles; wait_ms() tells the loop how long it may
// sleep before a timer falls due.
class Pacer {
public:
    Pacer();
    // Runs tasks until the session settles (Settled) or `wall_ms` of host time has passed
    // with tasks still busy (HostBound).
    RunResult run(int wall_ms);
    // Host milliseconds until the next timer is due (0 when the session is not settled);
    // nullopt when no timer waits.
    std::optional<int> wait_ms();
    // Brings the virtual clock up to the host's time before input is handed in: input
    // carries the time it came (double clicks, the power saver's idle count), and the clock
    // stands still while the loop waits for the host.
    void catch_up();

private:
    std::uint64_t target_ns() const;
    std::chrono::steady_clock::time_point m_host_start;
    std::uint64_t m_virtual_start;
};

}
