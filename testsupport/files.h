// Host files and texts as tests read and write them, and a scratch folder per test.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace q472_testing {

namespace fs = std::filesystem;

// The bytes of a host file; empty when it cannot be read.
std::string read_text(fs::path const& path);
// Writes the bytes, making the folders above the file first.
void write_text(fs::path const& path, std::string const& text);

std::vector<std::string> lines_of(std::string const& text);
// The lines of TEXT that start with PREFIX, in order.
std::vector<std::string> lines_starting(std::string const& text, std::string const& prefix);
// How often WHAT occurs in TEXT (overlapping occurrences counted).
std::size_t count_of(std::string const& text, std::string const& what);

// A new empty folder under the system's temporary folder (TMPDIR decides where, so a CI
// runner's scratch space is used), removed with everything in it when the scratch dies.
class ScratchDir {
public:
    explicit ScratchDir(std::string const& tag = "test");
    ~ScratchDir();
    ScratchDir(ScratchDir const&) = delete;
    ScratchDir& operator=(ScratchDir const&) = delete;

    fs::path const& path() const { return m_path; }

private:
    fs::path m_path;
};

}
