// Runs the built q472 tool (env Q472_BIN) on a fresh machine in a scratch directory, for the
// tests of the session commands and scripts.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace q472_testing {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::vector<std::string> lines_of(std::string const& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class ToolFixture : public testing::Test {
protected:
    // Fixtures that make their machines in the tests themselves (another edition, a prepared
    // disk) start with NoMachine.
    enum class Start { NewMachine, NoMachine };

    explicit ToolFixture(Start start = Start::NewMachine)
        : m_start(start)
    {
    }

    void SetUp() override
    {
        char const* bin = std::getenv("Q472_BIN");
        if (!bin || !fs::exists(bin))
            GTEST_SKIP() << "Q472_BIN does not name the built tool";
        m_bin = bin;
        m_dir = fs::temp_directory_path()
            / ("q472-tool-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        if (m_start == Start::NoMachine)
            return;
        ASSERT_EQ(q472("new").status, 0);
    }
    void TearDown() override
    {
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }

    fs::path machine() const { return m_dir / "pc"; }

    // env: assignments put before the command ("DISPLAY=" to take the display away).
    ToolRun q472(std::string const& args, std::string const& env = "")
    {
        fs::path err = m_dir / "stderr.txt";
        std::string cmd = "env " + env + " '" + m_bin + "' --machine '" + machine().string() + "' " + args + " 2>'"
            + err.string() + "'";
        ToolRun r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p)
            return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            r.out.append(buf, n);
        int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err);
        r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return r;
    }

    fs::path write_script(std::string const& text)
    {
        fs::path p = m_dir / "run.q472";
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    std::string m_bin;
    fs::path m_dir;

private:
    Start m_start;
};

}
