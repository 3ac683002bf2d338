// SZDD expansion throughput: our expander beside libmspack's and msexpand, all reading the
// same 64 MB compressed file from disk and writing to /dev/null.
#include "win16/kernel/szdd.h"

#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#if Q472_HAVE_MSPACK
#include <mspack.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::size_t CompressedTarget = 64u << 20;

// Installation-disk-like content: text, runs, repeats and some noise.
std::vector<BYTE> sample(std::size_t size)
{
    std::mt19937 rng(472);
    std::vector<BYTE> out;
    out.reserve(size);
    static char const words[] = "[boot] display.drv=s3trio.drv fonts.fon=vgasys.fon 386grabber=s3vga.3gr ";
    while (out.size() < size) {
        switch (rng() % 4) {
        case 0:
            for (int i = 0, n = 1 + rng() % 24; i < n; ++i)
                out.push_back(static_cast<BYTE>(rng()));
            break;
        case 1:
            out.insert(out.end(), 1 + rng() % 64, static_cast<BYTE>(rng() % 4 ? 0 : 0xFF));
            break;
        case 2: {
            std::size_t off = rng() % (sizeof words - 12);
            out.insert(out.end(), words + off, words + off + 1 + rng() % 11);
            break;
        }
        default:
            if (out.size() > 16) {
                std::size_t dist = 1 + rng() % std::min<std::size_t>(out.size(), 4000);
                for (std::size_t i = 0, n = 3 + rng() % 30; i < n; ++i)
                    out.push_back(out[out.size() - dist]);
            }
        }
    }
    out.resize(size);
    return out;
}

// The compressed file, made once per run; removed when the run ends.
struct BenchFile {
    fs::path path;
    std::size_t expanded = 0;
    std::size_t compressed = 0;

    BenchFile()
    {
        path = fs::temp_directory_path() / ("q472-lz-bench-" + std::to_string(::getpid()) + ".bi_");
        // Scale the sample so that its compressed form is about 64 MB.
        auto probe = sample(4u << 20);
        double ratio = static_cast<double>(win16::szdd_compress(probe, 0).size()) / probe.size();
        expanded = static_cast<std::size_t>(CompressedTarget / ratio);
        auto file = win16::szdd_compress(sample(expanded), 'N');
        compressed = file.size();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<char const*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    ~BenchFile() { fs::remove(path); }
};

BenchFile const& bench_file()
{
    static BenchFile file;
    return file;
}

class FdReader final : public win16::ByteReader {
public:
    explicit FdReader(int fd)
        : m_fd(fd)
    {
    }
    long read(std::span<BYTE> buf) override
    {
        return static_cast<long>(::read(m_fd, buf.data(), buf.size()));
    }

private:
    int m_fd;
};

class FdWriter final : public win16::ByteWriter {
public:
    explicit FdWriter(int fd)
        : m_fd(fd)
    {
    }
    bool write(std::span<BYTE const> bytes) override
    {
        return ::write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

private:
    int m_fd;
};

void report(benchmark::State& state, BenchFile const& f)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.expanded));
    state.counters["MB/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * f.expanded) / 1e6, benchmark::Counter::kIsRate);
    state.counters["compressed_MB"] = static_cast<double>(f.compressed) / 1e6;
}

void BM_OurExpander(benchmark::State& state)
{
    auto const& f = bench_file();
    for (auto _ : state) {
        int in = ::open(f.path.c_str(), O_RDONLY);
        int out = ::open("/dev/null", O_WRONLY);
        FdReader reader(in);
        FdWriter writer(out);
        auto outcome = win16::szdd_copy(reader, writer);
        ::close(in);
        ::close(out);
        if (outcome.result != win16::SzddCopyResult::Ok || outcome.written != f.expanded) {
            state.SkipWithError("expansion failed");
            break;
        }
    }
    report(state, f);
}
BENCHMARK(BM_OurExpander)->Unit(benchmark::kMillisecond)->UseRealTime();

#if Q472_HAVE_MSPACK
void BM_Libmspack(benchmark::State& state)
{
    auto const& f = bench_file();
    msszdd_decompressor* szdd = mspack_create_szdd_decompressor(nullptr);
    for (auto _ : state) {
        if (szdd->decompress(szdd, f.path.c_str(), "/dev/null") != MSPACK_ERR_OK) {
            state.SkipWithError("libmspack failed");
            break;
        }
    }
    mspack_destroy_szdd_decompressor(szdd);
    report(state, f);
}
BENCHMARK(BM_Libmspack)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// msexpand is far slower; one pass is enough to place it.
void BM_Msexpand(benchmark::State& state)
{
    auto const& f = bench_file();
    if (std::system("command -v msexpand >/dev/null 2>&1") != 0) {
        state.SkipWithError("msexpand is not installed");
        return;
    }
    std::string cmd = "msexpand < '" + f.path.string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("msexpand failed");
            break;
        }
    }
    report(state, f);
}
BENCHMARK(BM_Msexpand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}
