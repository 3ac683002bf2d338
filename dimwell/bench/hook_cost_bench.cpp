// Host cost of one keyboard event taken by a task while the power saver's hooks watch:
// when the power saver's own window takes it, when another task's does (the hooks then
// send to the power saver's windows across tasks), and with no power saver at all, whose
// cost is the platform's share to subtract from the other two. Then a virtual hour of an
// idle session with the power saver and without it. Each reports its task switches and
// how many of them moved instance data.
#include "dimwell/dialogs.h"
#include "dimwell/module.h"
#include "pc/dos/dos_system.h"
#include "pc/machine.h"
#include "win16/kernel/module.h"
#include "win16/kernel/module_stub.h"
#include "win16/kernel/task.h"
#include "win16/percent/percent.h"
#include "win16/session/session.h"
#include "win16/user/input.h"
#include "win16/user/runner.h"

#include <win16/instance.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The q472 binary links every program, each with a section of instance data of its own (the
// mode utility's and the installer's are about 33 KB each); this binary has none of them. They
// stand here so that the runner's own data is as large as it is there.
[[gnu::section("q472_instance_others"), gnu::used]] unsigned char g_other_programs_data[66 * 1024];


LRESULT other_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

int other_main(HINSTANCE inst, HINSTANCE, LPSTR, int show)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = other_proc;
    wc.hInstance = inst;
    wc.lpszClassName = "DwBenchOther";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("DwBenchOther", "Other", WS_OVERLAPPEDWINDOW, 300, 200, 200, 150, 0, 0, inst, nullptr);
    ShowWindow(hwnd, show);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

// A program that does what the power saver's clock does without its work: a window with a
// one-second timer, each tick dispatched and answered by the default procedure.
int ticker_main(HINSTANCE inst, HINSTANCE, LPSTR, int)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = other_proc;
    wc.hInstance = inst;
    wc.lpszClassName = "DwBenchTicker";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("DwBenchTicker", "Ticker", WS_POPUP, 0, 0, 10, 10, 0, 0, inst, nullptr);
    SetTimer(hwnd, 1, 1000, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return 0;
}

void put_stub(fs::path const& path, char const* module)
{
    auto bytes = win16::make_module_stub(module, 256);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), bytes.size());
}

std::uint64_t g_switches = 0;
void count_switch(win16::kernel::Task*) { ++g_switches; }

// A machine with the power saver's files, powered on, with a session on the minimal shell.
class BenchSession {
public:
    BenchSession()
    {
        win16::kernel::register_module(dimwell::DimwellModule);
        win16::kernel::register_module(win16::percent::PercentModule);
        win16::kernel::register_module({ .name = "DWBOTHER", .win_main = other_main });
        win16::kernel::register_module({ .name = "DWBTICK", .win_main = ticker_main });
        win16::kernel::add_task_switch_hook(count_switch);
        std::string tmpl = (fs::temp_directory_path() / "q472-dwbench-XXXXXX").string();
        m_root = ::mkdtemp(tmpl.data());
        fs::create_directories(m_root / "C" / "WINDOWS" / "SYSTEM");
        std::ofstream(m_root / "C" / "WINDOWS" / "SYSTEM" / "VGA.DRV") << "vga driver";
        put_stub(m_root / "C" / "WINDOWS" / "DIMWELL.EXE", "DIMWELL");
        put_stub(m_root / "C" / "WINDOWS" / "PERCENT.DLL", "PERCENT");
        put_stub(m_root / "C" / "WINDOWS" / "DWBOTHER.EXE", "DWBOTHER");
        put_stub(m_root / "C" / "WINDOWS" / "DWBTICK.EXE", "DWBTICK");
        m_dos.drive('C')->insert(m_root / "C");
        m_dos_scope.emplace(m_dos);
        m_machine.power_on();
        m_machine_scope.emplace(m_machine);
        win16::session::SessionOptions options;
        options.minimal_shell = true;
        options.note = [](std::string const&) { };
        m_session = std::make_unique<win16::session::Session>(m_machine, options);
        m_session->start();
    }
    ~BenchSession()
    {
        m_session->close();
        m_session.reset();
        m_machine_scope.reset();
        m_dos_scope.reset();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

private:
    fs::path m_root;
    pc::dos::DosSystem m_dos;
    std::optional<pc::dos::DosScope> m_dos_scope;
    pc::Machine m_machine { {}, {} };
    std::optional<pc::MachineScope> m_machine_scope;
    std::unique_ptr<win16::session::Session> m_session;
};

// Switches and instance-data moves from here on, per item.
struct SwitchCounters {
    std::uint64_t switches = g_switches;
    std::uint64_t swaps = win16::kernel::instance_data_swaps();
    void report(benchmark::State& state, double items) const
    {
        double n = static_cast<double>(g_switches - switches);
        state.counters["switches_per_item"] = n / items;
        state.counters["data_moves_per_switch"] = n ? static_cast<double>(win16::kernel::instance_data_swaps() - swaps) / n : 0;
    }
};

// One item pair of the key benchmark, apart so that an instruction count (callgrind's
// --toggle-collect) can take exactly these rounds and count them.
[[gnu::noinline]] void press_and_release_shift()
{
    win16::user::key_event(VK_SHIFT, true);
    win16::user::key_event(VK_SHIFT, false);
    win16::user::run_until_settled();
}

enum Case { DimwellTakesInput, OtherTaskTakesInput, NoPowerSaver };

void BM_KeyEventWithHooks(benchmark::State& state)
{
    BenchSession session;
    auto const which = static_cast<Case>(state.range(0));
    if (which != NoPowerSaver)
        WinExec("DIMWELL.EXE", SW_SHOW);
    win16::user::run_until_settled();
    if (which != DimwellTakesInput)
        WinExec("DWBOTHER.EXE", SW_SHOW);
    win16::user::run_until_settled();
    SwitchCounters counters;
    for (auto _ : state)
        press_and_release_shift();
    state.SetItemsProcessed(state.iterations() * 2);
    counters.report(state, static_cast<double>(state.iterations() * 2));
}
BENCHMARK(BM_KeyEventWithHooks)
    ->ArgName("case")
    ->Arg(DimwellTakesInput)
    ->Arg(OtherTaskTakesInput)
    ->Arg(NoPowerSaver)
    ->Unit(benchmark::kMicrosecond);
// The same rounds a fixed number of times, so that runs under an instruction counter
// (bench/callgrind.sh) do the same work each time whatever the host's speed.
BENCHMARK(BM_KeyEventWithHooks)
    ->ArgName("case")
    ->Arg(DimwellTakesInput)
    ->Arg(OtherTaskTakesInput)
    ->Arg(NoPowerSaver)
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);

// One hour of virtual time in a settled session: the power saver counts idle seconds on its
// timer and blanks the monitor through its states; its peer is the same hour with a program
// that only takes a timer tick each second, and the floor an hour in which nothing runs.
enum HourCase { NothingRuns, PowerSaver, SecondTicker };

// The hour itself, apart for the same reason as the key rounds.
[[gnu::noinline]] void advance_an_hour() { win16::user::advance(3'600'000); }

void BM_VirtualHour(benchmark::State& state)
{
    auto const which = static_cast<HourCase>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<BenchSession>();
        if (which == PowerSaver)
            WinExec("DIMWELL.EXE", SW_SHOW);
        if (which == SecondTicker)
            WinExec("DWBTICK.EXE", SW_SHOW);
        win16::user::run_until_settled();
        SwitchCounters counters;
        state.ResumeTiming();
        advance_an_hour();
        state.PauseTiming();
        counters.report(state, 1);
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VirtualHour)
    ->ArgName("case")
    ->Arg(PowerSaver)
    ->Arg(SecondTicker)
    ->Arg(NothingRuns)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}
