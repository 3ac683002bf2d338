// One whole EDID read over the simulated DDC2B bus: host time per read and port accesses
// per second, the cost of the Monitor Information button.
#include "pc/machine.h"
#include "s3/ddc_bus.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times ReadEdid against a simulated machine whose monitor serves a synthetic EDID block. The
// block must pass the header and checksum tests, or ReadEdid would use up its retries and the run
// would be reported as an error.
std::vector<std::uint8_t> bench_edid()
{
    std::vector<std::uint8_t> b(128, 0x5A);
    const std::uint8_t header[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
    for (int i = 0; i < 8; ++i)
        b[i] = header[i];
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += b[i];
    // Makes all 128 bytes sum to 0 modulo 256: the first 127 add up to 12240, so this byte is 0x30
    // and the total 12288.
    b[127] = static_cast<std::uint8_t>(-sum);
    return b;
}

void BM_ReadEdid(benchmark::State& state)
{
    pc::Machine machine(pc::Profile {}, bench_edid());
    machine.power_on();
    pc::MachineScope scope(machine);
    std::uint64_t accesses = 0;
    for (auto _ : state) {
        // Counting by difference keeps power-on accesses out of the figures.
        std::uint64_t before = machine.bus().access_count();
        int ok = ReadEdid(0, EdidBlock, EDID_BLOCK_SIZE);
        benchmark::DoNotOptimize(ok);
        accesses += machine.bus().access_count() - before;
        if (!ok)
            state.SkipWithError("the EDID read failed");
    }
    state.counters["accesses/s"]
        = benchmark::Counter(static_cast<double>(accesses), benchmark::Counter::kIsRate);
    state.counters["accesses/read"]
        = benchmark::Counter(static_cast<double>(accesses) / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_ReadEdid)->Unit(benchmark::kMillisecond);

}
