// Helpers shared by the LZ tests: deterministic sample data, whole-buffer expansion, and
// scratch directories on the host for the reference tools.
#pragma once

#include "win16/kernel/szdd.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace lz_test {

using Bytes = std::vector<BYTE>;

// Text-like runs, repeats at every distance, and stretches of noise, so that literals,
// short and long copies and overlapping copies all occur.
inline Bytes mixed_sample(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes out;
    out.reserve(size);
    static char const words[] = "display driver refresh window font mode system colour ";
    while (out.size() < size) {
        switch (rng() % 4) {
        case 0:
            for (int i = 0, n = 1 + rng() % 40; i < n; ++i)
                out.push_back(static_cast<BYTE>(rng()));
            break;
        case 1:
            out.insert(out.end(), 1 + rng() % 300, static_cast<BYTE>(rng()));
            break;
        case 2: {
            std::size_t off = rng() % (sizeof words - 8);
            out.insert(out.end(), words + off, words + off + 1 + rng() % 7);
            break;
        }
        default:
            if (!out.empty()) {
                std::size_t dist = 1 + rng() % std::min<std::size_t>(out.size(), 4200);
                std::size_t n = 1 + rng() % 60;
                for (std::size_t i = 0; i < n; ++i)
                    out.push_back(out[out.size() - dist]);
            }
        }
    }
    out.resize(size);
    return out;
}

inline Bytes random_bytes(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<BYTE>(rng());
    return out;
}

struct Expanded {
    win16::SzddCopyOutcome outcome;
    Bytes bytes;
};

inline Expanded expand(Bytes const& file)
{
    win16::MemoryReader in(file);
    win16::VectorWriter out;
    Expanded e;
    e.outcome = win16::szdd_copy(in, out);
    e.bytes = out.bytes();
    return e;
}

inline Bytes read_file(std::filesystem::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(std::filesystem::path const& p, Bytes const& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh, empty directory for one test.
inline std::filesystem::path scratch_dir(std::string const& name)
{
    auto dir = std::filesystem::path(testing::TempDir()) / ("lz-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A reference tool that is not installed skips its test, except in CI, where it must be there.
inline bool ci_requires_tools()
{
    char const* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

}

// Skips (or, in CI, fails) the current test when the reference tool is missing.
#define LZ_REQUIRE_TOOL(available, what)                                                                     \
    do {                                                                                                     \
        if (!(available)) {                                                                                  \
            if (lz_test::ci_requires_tools())                                                                \
                FAIL() << what << " is not installed";                                                       \
            GTEST_SKIP() << what << " is not installed";                                                     \
        }                                                                                                    \
    } while (0)
