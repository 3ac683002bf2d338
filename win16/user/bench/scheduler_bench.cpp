// (1) An idle PeekMessage poller under interactive pacing: host CPU used per wall second,
//     over ten seconds of wall time (and a quick two-second run).
// (2) Headless, an hour of one-second timer ticks: wall time for the hour.
#include "win16/kernel/module.h"
#include "win16/user/runner.h"
#include <windows.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

namespace {

int poller_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    MSG msg;
    for (;;) {
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE) && msg.message == WM_QUIT)
            return 0;
    }
}

double process_cpu_seconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_InteractivePollerCpuPerWallSecond(benchmark::State& state)
{
    auto const* m = win16::kernel::register_module({ .name = "POLLER", .win_main = poller_main });
    win16::kernel::start_task(*m, "", SW_SHOW);
    for (auto _ : state) {
        double cpu0 = process_cpu_seconds();
        auto wall0 = std::chrono::steady_clock::now();
        // Slices run until the wall clock says the span is over, so the span is wall time
        // whatever the slices' own rounding.
        auto const span = std::chrono::seconds(state.range(0));
        while (std::chrono::steady_clock::now() - wall0 < span)
            win16::user::run_interactive_slice(16);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.counters["wall_seconds"] = wall;
        state.counters["cpu_percent_of_core"] = 100.0 * (process_cpu_seconds() - cpu0) / wall;
    }
    win16::user::end_all_tasks();
}
BENCHMARK(BM_InteractivePollerCpuPerWallSecond)
    ->Arg(2)
    ->Arg(10)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

LRESULT tick_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int ticker_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = tick_proc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "BenchTicker";
    RegisterClass(&wc);
    HWND w = CreateWindow("BenchTicker", "", WS_POPUP, 0, 0, 10, 10, 0, 0, hInstance, nullptr);
    SetTimer(w, 1, 1000, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return 0;
}

void BM_HeadlessHourOfSecondTicks(benchmark::State& state)
{
    auto const* m = win16::kernel::register_module({ .name = "TICKER", .win_main = ticker_main });
    win16::kernel::start_task(*m, "", SW_SHOW);
    win16::user::run_until_settled();
    for (auto _ : state)
        win16::user::advance(3'600'000);
    win16::user::end_all_tasks();
}
BENCHMARK(BM_HeadlessHourOfSecondTicks)->Iterations(1)->Unit(benchmark::kMillisecond);

}
