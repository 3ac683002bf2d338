// SZDD expansion of a 64 MiB file, side by side with its limit and its peer: `cp` of the
// expanded file, `q472 expand` of the compressed one, libmspack's expander, and our expander
// in this process with and without the final sync (what the sync costs) and into nothing
// (the decoder alone).
//
// The input is 1024 blocks of 64 KiB, alternately CR LF text lines and random bytes,
// compressed with mscompress. mscompress reads its input a byte at a time and needs about a
// minute for it, so its output is kept in the temporary directory and used again while it
// still expands to the same input. Every target is overwritten in place, as cp does.
// For medians of runs taken in turns:
//   win16_kernel_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions=15
// Q472_BIN names the q472 tool when it is not the one of this build.
#include "win16/kernel/szdd.h"

#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if Q472_HAVE_MSPACK
#include <mspack.h>
#endif

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::size_t BlockSize = 64 * 1024;
constexpr std::size_t Blocks = 1024;

std::vector<BYTE> make_input()
{
    std::mt19937 rng(472);
    static char const* const words[] = { "display", "driver", "refresh", "monitor", "colour", "palette", "font",
        "system", "boot", "setup", "resolution", "frequency", "interlaced", "adapter", "memory", "mode" };
    auto word = [&] { return words[rng() % std::size(words)]; };
    std::vector<BYTE> out;
    out.reserve(BlockSize * Blocks);
    for (std::size_t b = 0; b < Blocks; ++b) {
        std::size_t end = out.size() + BlockSize;
        if (b % 2 == 0) {
            while (out.size() < end) {
                std::string line = std::string(word()) + std::to_string(rng() % 1000) + "=";
                for (int i = 0, n = 3 + static_cast<int>(rng() % 10); i < n; ++i)
                    line += std::string(i ? " " : "") + word();
                line += "\r\n";
                out.insert(out.end(), line.begin(), line.end());
            }
            out.resize(end);
        } else {
            while (out.size() < end)
                out.push_back(static_cast<BYTE>(rng()));
        }
    }
    return out;
}

std::vector<BYTE> read_all(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(fs::path const& p, std::vector<BYTE> const& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The exit status of the program, or -1. (A child's peak memory cannot be told from here:
// it counts this process's own, which the child starts as.)
int spawn(std::vector<std::string> const& words)
{
    std::vector<char*> argv;
    for (auto const& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FdReader final : public win16::ByteReader {
public:
    explicit FdReader(int fd)
        : m_fd(fd)
    {
    }
    long read(std::span<BYTE> buf) override { return static_cast<long>(::read(m_fd, buf.data(), buf.size())); }

private:
    int m_fd;
};

// What q472 expand writes with: the pages go to the disk as they are written when the file
// is to be synced.
class FdWriter final : public win16::ByteWriter {
public:
    FdWriter(int fd, bool sync)
        : m_fd(fd)
        , m_sync(sync)
    {
    }
    bool write(std::span<BYTE const> bytes) override
    {
        if (::write(m_fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return false;
        if (m_sync)
            ::sync_file_range(m_fd, m_offset, static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
        m_offset += static_cast<off_t>(bytes.size());
        return true;
    }

private:
    int m_fd;
    bool m_sync;
    off_t m_offset = 0;
};

class NullWriter final : public win16::ByteWriter {
public:
    bool write(std::span<BYTE const>) override { return true; }
};

struct Files {
    fs::path dir;
    fs::path expanded;
    fs::path compressed;
    std::string error;

    Files()
    {
        dir = fs::temp_directory_path() / "q472-expand-bench";
        fs::create_directories(dir);
        expanded = dir / "input.bin";
        compressed = dir / "input.bin_";
        auto input = make_input();
        write_all(expanded, input);
        if (fs::exists(compressed) && expands_to(input))
            return;
        if (std::system("command -v mscompress >/dev/null 2>&1") != 0) {
            error = "mscompress is not installed";
            return;
        }
        std::fprintf(stderr, "compressing the 64 MiB input with mscompress (about a minute)...\n");
        fs::remove(compressed);
        if (spawn({ "mscompress", expanded.string() }) != 0 || !expands_to(input))
            error = "mscompress did not make a file that expands to the input";
    }

    bool expands_to(std::vector<BYTE> const& input) const
    {
        auto file = read_all(compressed);
        win16::MemoryReader in(file);
        win16::VectorWriter out;
        auto outcome = win16::szdd_copy(in, out);
        return outcome.result == win16::SzddCopyResult::Ok && out.bytes() == input;
    }
};

Files const& files()
{
    static Files f;
    return f;
}

bool ready(benchmark::State& state)
{
    if (!files().error.empty()) {
        state.SkipWithError(files().error.c_str());
        return false;
    }
    return true;
}

void report(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BlockSize * Blocks));
}

std::string q472_tool()
{
    if (char const* bin = std::getenv("Q472_BIN"))
        return bin;
    std::error_code ec;
    // This program is build/win16/win16_kernel_bench; the tool is build/q472.
    return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "q472").string();
}

void BM_Cp(benchmark::State& state)
{
    if (!ready(state))
        return;
    std::string target = (files().dir / "cp.out").string();
    for (auto _ : state) {
        if (spawn({ "cp", files().expanded.string(), target }) != 0) {
            state.SkipWithError("cp failed");
            return;
        }
    }
    report(state);
}
BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Q472Expand(benchmark::State& state)
{
    if (!ready(state))
        return;
    std::string tool = q472_tool();
    if (::access(tool.c_str(), X_OK) != 0) {
        state.SkipWithError("no q472 tool; set Q472_BIN");
        return;
    }
    std::string target = (files().dir / "q472.out").string();
    for (auto _ : state) {
        if (spawn({ tool, "expand", files().compressed.string(), target }) != 0) {
            state.SkipWithError("q472 expand failed");
            return;
        }
    }
    report(state);
}
BENCHMARK(BM_Q472Expand)->Unit(benchmark::kMillisecond)->UseRealTime();

#if Q472_HAVE_MSPACK
// In this process, so libmspack is spared the start-up that q472 expand pays.
void BM_Libmspack(benchmark::State& state)
{
    if (!ready(state))
        return;
    std::string target = (files().dir / "mspack.out").string();
    msszdd_decompressor* szdd = mspack_create_szdd_decompressor(nullptr);
    for (auto _ : state) {
        if (szdd->decompress(szdd, files().compressed.c_str(), target.c_str()) != MSPACK_ERR_OK) {
            state.SkipWithError("libmspack failed");
            break;
        }
    }
    mspack_destroy_szdd_decompressor(szdd);
    report(state);
}
BENCHMARK(BM_Libmspack)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// q472 expand's way without the tool's start-up: a new file beside the target, renamed over
// it; Arg 1 syncs it first (with early writeback), Arg 0 does not.
void BM_ExpandInProcess(benchmark::State& state)
{
    if (!ready(state))
        return;
    bool sync = state.range(0) != 0;
    fs::path target = files().dir / (sync ? "synced.out" : "unsynced.out");
    std::string temp = (files().dir / "expand.tmp").string();
    for (auto _ : state) {
        int in = ::open(files().compressed.c_str(), O_RDONLY | O_CLOEXEC);
        int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        FdReader reader(in);
        FdWriter writer(out, sync);
        auto outcome = win16::szdd_copy(reader, writer, win16::SzddCopyThreads::WriteAlongside);
        bool ok = outcome.result == win16::SzddCopyResult::Ok && (!sync || ::fsync(out) == 0);
        ok = ::close(out) == 0 && ok;
        ::close(in);
        ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
        if (!ok) {
            ::unlink(temp.c_str());
            state.SkipWithError("expansion failed");
            return;
        }
    }
    report(state);
}
BENCHMARK(BM_ExpandInProcess)->ArgName("fsync")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The decoder alone on one thread, from memory into nothing.
void BM_Decode(benchmark::State& state)
{
    if (!ready(state))
        return;
    static auto const file = read_all(files().compressed);
    NullWriter out;
    for (auto _ : state) {
        win16::MemoryReader in(file);
        auto outcome = win16::szdd_copy(in, out);
        if (outcome.written != BlockSize * Blocks) {
            state.SkipWithError("decoding failed");
            return;
        }
    }
    report(state);
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime();

}
