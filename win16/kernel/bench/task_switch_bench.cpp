// One task switch: the runner gives a task its turn and the task yields straight back (two
// context switches per item). Cases: one program task alone; two instances of one program
// taking turns (each turn moves the instance data); a program and a platform task taking
// turns (nothing moves). Reported with how many turns moved instance data.
#include "win16/kernel/module.h"
#include "win16/kernel/task.h"

#include <win16/instance.h>

#include <benchmark/benchmark.h>

#include <vector>

extern "C" char __start_q472_instance_swprog[];
extern "C" char __stop_q472_instance_swprog[];

namespace {

using win16::kernel::Task;

// The q472 binary links every program, each with a section of instance data of its own; the
// largest (the mode utility's, the installer's) are about 33 KB. The program here has one of
// that size, so that two of its instances taking turns move what two of those would.
[[gnu::section("q472_instance_swprog"), gnu::used]] unsigned char g_program_data[33 * 1024];

int yielder_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    for (;;)
        win16::kernel::yield_to_runner();
}

enum Case { OneProgram, TwoInstancesOfAProgram, ProgramAndPlatform };

void BM_TaskSwitch(benchmark::State& state)
{
    static auto const* program = win16::kernel::register_module({ .name = "SWPROG",
        .win_main = yielder_main,
        .instance_section = { __start_q472_instance_swprog, __stop_q472_instance_swprog } });
    static auto const* platform
        = win16::kernel::register_module({ .name = "SWPLAT", .win_main = yielder_main, .platform = true });
    std::vector<Task*> tasks { win16::kernel::start_task(*program, "", 0) };
    auto const which = static_cast<Case>(state.range(0));
    if (which == TwoInstancesOfAProgram)
        tasks.push_back(win16::kernel::start_task(*program, "", 0));
    if (which == ProgramAndPlatform)
        tasks.push_back(win16::kernel::start_task(*platform, "", 0));
    // The runner's loop runs no program code between turns.
    win16::kernel::SchedulerScope scheduling;
    for (auto* t : tasks)
        win16::kernel::resume(t, 30'000);
    auto const swaps = win16::kernel::instance_data_swaps();
    size_t next = 0;
    for (auto _ : state) {
        win16::kernel::resume(tasks[next], 30'000);
        next = (next + 1) % tasks.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["data_moves_per_turn"]
        = static_cast<double>(win16::kernel::instance_data_swaps() - swaps) / static_cast<double>(state.iterations());
    for (auto* t : tasks)
        win16::kernel::end_task(t);
    win16::kernel::reap_tasks();
}
BENCHMARK(BM_TaskSwitch)
    ->ArgName("case")
    ->Arg(OneProgram)
    ->Arg(TwoInstancesOfAProgram)
    ->Arg(ProgramAndPlatform)
    ->Unit(benchmark::kNanosecond);

}
