// 65 profile writes, as many as one mode configuration makes, into a SYSTEM.INI of
// 5,000 lines on a simulated drive C:.
#include "pc/dos/dos_system.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <windows.h>

namespace {

// Each section takes 50 lines: a header, 48 keys and a blank line. The text therefore ends at
// section99 with exactly 5,000 lines, and key47 is the highest key in any section.
std::string big_system_ini()
{
    std::string text;
    int lines = 0;
    for (int s = 0; lines < 5000; ++s) {
        text += "[section" + std::to_string(s) + "]\r\n";
        ++lines;
        for (int k = 0; k < 48 && lines < 4999; ++k, ++lines)
            text += "key" + std::to_string(k) + "=value " + std::to_string(s * 100 + k) + "\r\n";
        text += "\r\n";
        ++lines;
    }
    return text;
}

void ProfileWrites65(benchmark::State& state)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "q472-bench-XXXXXX").string();
    std::filesystem::path root = ::mkdtemp(tmpl.data());
    std::filesystem::create_directories(root / "C" / "WINDOWS" / "SYSTEM");
    // A Windows directory as full as a real one.
    for (int i = 0; i < 120; ++i)
        std::ofstream(root / "C" / "WINDOWS" / ("FILE" + std::to_string(i) + ".DLL")) << "x";
    std::string const original = big_system_ini();
    pc::dos::DosSystem dos;
    dos.drive('C')->insert(root / "C");
    pc::dos::DosScope scope(dos);
    // The first four sections are missing from the generated text and the last two are in it, so
    // the writes both add sections and edit existing ones.
    char const* sections[] = { "boot", "boot.description", "386Enh", "DISPLAY", "section7", "section50" };
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(root / "C" / "WINDOWS" / "SYSTEM.INI", std::ios::binary) << original;
        // The file has just been replaced behind the profile calls. The all-null form is the
        // Windows way to flush a cached copy, and it stays outside the timing.
        WritePrivateProfileString(nullptr, nullptr, nullptr, "SYSTEM.INI");
        state.ResumeTiming();
        // Keys 48 to 59 are new even in section7 and section50. A null value deletes the key: that
        // happens at i = 5, 18, 31, 44 and 57.
        for (int i = 0; i < 65; ++i) {
            std::string key = "key" + std::to_string(i % 60);
            std::string value = "v" + std::to_string(i);
            bool ok = WritePrivateProfileString(
                sections[i % 6], key.c_str(), (i % 13 == 5) ? nullptr : value.c_str(), "SYSTEM.INI");
            benchmark::DoNotOptimize(ok);
        }
    }
    std::filesystem::remove_all(root);
}

}

BENCHMARK(ProfileWrites65)->Unit(benchmark::kMillisecond);
