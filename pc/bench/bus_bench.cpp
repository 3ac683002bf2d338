// Port accesses per second through the bus to the Trio32 model: plain register traffic, and
// DDC line traffic that wakes the monitor's I2C decoder on every access.
#include "pc/machine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<std::uint8_t> bench_edid()
{
    std::vector<std::uint8_t> e(128, 0x5A);
    e[0] = e[7] = 0x00;
    for (int i = 1; i < 7; ++i)
        e[i] = 0xFF;
    return e;
}

void BM_CrtcRegisterFrame(benchmark::State& state)
{
    pc::Machine m(pc::Profile {}, bench_edid());
    m.power_on();
    auto& bus = m.bus();
    for (auto _ : state) {
        // One extended-register read the way adapter software frames it: save the index
        // and locks, unlock, read, restore.
        std::uint8_t index = bus.in(0x3D4);
        bus.out(0x3D4, 0x38);
        std::uint8_t cr38 = bus.in(0x3D5);
        bus.out(0x3D4, 0x39);
        std::uint8_t cr39 = bus.in(0x3D5);
        bus.outw(0x3D4, 0x4838);
        bus.outw(0x3D4, 0xA539);
        bus.out(0x3D4, 0x41);
        benchmark::DoNotOptimize(bus.in(0x3D5));
        bus.out(0x3D4, 0x38);
        bus.out(0x3D5, cr38);
        bus.out(0x3D4, 0x39);
        bus.out(0x3D5, cr39);
        bus.out(0x3D4, index);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 18);
}
BENCHMARK(BM_CrtcRegisterFrame);

void BM_DdcLineToggle(benchmark::State& state)
{
    pc::Machine m(pc::Profile {}, bench_edid());
    m.power_on();
    auto& bus = m.bus();
    bus.outw(0x3D4, 0x4838);
    bus.outw(0x3D4, 0xA539);
    bus.outw(0x3D4, 0x0455);
    std::uint8_t drive = 0;
    for (auto _ : state) {
        // Clock pulses with data released: the monitor's decoder sees every edge.
        drive ^= 0x20;
        bus.out(0x3D4, 0x5C);
        bus.out(0x3D5, drive);
        benchmark::DoNotOptimize(bus.in(0x3C8));
        benchmark::DoNotOptimize(bus.in(0x3D4));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 4);
}
BENCHMARK(BM_DdcLineToggle);

void BM_RetracePoll(benchmark::State& state)
{
    pc::Machine m(pc::Profile {}, bench_edid());
    m.power_on();
    for (auto _ : state)
        benchmark::DoNotOptimize(m.bus().in(0x3DA));
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_RetracePoll);

}
