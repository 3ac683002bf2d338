// A DOS over a fresh temporary folder: C: is <tmp>/C, floppies live in <tmp>/floppies.
#pragma once

#include "pc/dos/dos_system.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace pc::dos::testing {

class TempDos {
public:
    TempDos()
    {
        // TMPDIR decides where the folder goes, so a CI runner's scratch space is used.
        std::string tmpl = (std::filesystem::temp_directory_path() / "q472-dos-XXXXXX").string();
        char* made = ::mkdtemp(tmpl.data());
        EXPECT_NE(made, nullptr);
        m_root = made ? made : "";
        std::filesystem::create_directories(m_root / "C");
        std::filesystem::create_directories(m_root / "floppies");
        dos.drive('C')->insert(m_root / "C");
    }
    ~TempDos()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    std::filesystem::path const& root() const { return m_root; }
    std::filesystem::path c() const { return m_root / "C"; }

    // Writes a host file below the temporary root (relative path with '/').
    void put(std::string const& relative, std::string const& bytes)
    {
        auto p = m_root / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string get(std::string const& relative) const
    {
        std::ifstream in(m_root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(std::string const& relative) const { return std::filesystem::exists(m_root / relative); }

    DosSystem dos;

private:
    std::filesystem::path m_root;
};

}
