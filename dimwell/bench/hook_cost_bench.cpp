// Host cost of one keyboard event taken by a task while the power saver's hooks watch:
// when the power saver's own window takes it, when another task's does (the hooks then
// send to the power saver's windows across tasks), and with no power saver at all, whose
// cost is the platform's share to subtract from the other two.
#include "dimwell/dialogs.h"
#include "pc/dos/dos_system.h"
#include "pc/machine.h"
#include "dimwell/module.h"
#include "win16/kernel/module.h"
#include "win16/kernel/module_stub.h"
#include "win16/percent/percent.h"
#include "win16/session/session.h"
#include "win16/user/input.h"
#include "win16/user/runner.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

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

void put_stub(fs::path const& path, char const* module)
{
    auto bytes = win16::make_module_stub(module, 256);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), bytes.size());
}

enum Case { DimwellTakesInput, OtherTaskTakesInput, NoPowerSaver };

void BM_KeyEventWithHooks(benchmark::State& state)
{
    win16::kernel::register_module(dimwell::DimwellModule);
    win16::kernel::register_module(win16::percent::PercentModule);
    win16::kernel::register_module({ .name = "DWBOTHER", .win_main = other_main });

    std::string tmpl = (fs::temp_directory_path() / "q472-dwbench-XXXXXX").string();
    fs::path root = ::mkdtemp(tmpl.data());
    fs::create_directories(root / "C" / "WINDOWS" / "SYSTEM");
    std::ofstream(root / "C" / "WINDOWS" / "SYSTEM" / "VGA.DRV") << "vga driver";
    put_stub(root / "C" / "WINDOWS" / "DIMWELL.EXE", "DIMWELL");
    put_stub(root / "C" / "WINDOWS" / "PERCENT.DLL", "PERCENT");
    put_stub(root / "C" / "WINDOWS" / "DWBOTHER.EXE", "DWBOTHER");
    {
        pc::dos::DosSystem dos;
        dos.drive('C')->insert(root / "C");
        pc::dos::DosScope dos_scope(dos);
        pc::Machine machine({}, {});
        machine.power_on();
        pc::MachineScope machine_scope(machine);
        win16::session::SessionOptions options;
        options.minimal_shell = true;
        options.note = [](std::string const&) { };
        auto session = std::make_unique<win16::session::Session>(machine, options);
        session->start();
        auto const which = static_cast<Case>(state.range(0));
        if (which != NoPowerSaver)
            WinExec("DIMWELL.EXE", SW_SHOW);
        win16::user::run_until_settled();
        if (which != DimwellTakesInput)
            WinExec("DWBOTHER.EXE", SW_SHOW);
        win16::user::run_until_settled();
        for (auto _ : state) {
            win16::user::key_event(VK_SHIFT, true);
            win16::user::key_event(VK_SHIFT, false);
            win16::user::run_until_settled();
        }
        state.SetItemsProcessed(state.iterations() * 2);
        session->close();
    }
    fs::remove_all(root);
}
BENCHMARK(BM_KeyEventWithHooks)
    ->ArgName("case")
    ->Arg(DimwellTakesInput)
    ->Arg(OtherTaskTakesInput)
    ->Arg(NoPowerSaver)
    ->Unit(benchmark::kMicrosecond);

}
