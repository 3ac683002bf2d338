// A fresh machine made and installed by the built tool, on which tests start the utility
// through the tool and read the files it leaves and the events of its --log.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vqtest {

inline std::string read_host_file(std::filesystem::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string vq_script(char const* name)
{
    return std::string(Q472_SOURCE_DIR) + "/vqmode/tests/scripts/" + name;
}

inline size_t count_of(std::string const& text, std::string const& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class StartToolMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        char const* bin = std::getenv("Q472_BIN");
        m_bin = bin ? bin : Q472_BINARY_DIR "/q472";
        if (!std::filesystem::exists(m_bin))
            GTEST_SKIP() << "the q472 tool is not built";
        auto const* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        m_dir = std::filesystem::temp_directory_path()
            / ("vqmode-start-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_machine = (m_dir / "m").string();
    }
    void TearDown() override
    {
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }

    // Makes the machine and installs the utility; on the Chinese edition INSTALL records code 2.
    void make_installed(char const* edition = "us")
    {
        ASSERT_EQ(tool(std::string("new --edition ") + edition), 0) << m_out;
        char const* script = std::string(edition) == "zh" ? "install_zh.q472" : "install.q472";
        ASSERT_EQ(tool(std::string("install --script ") + vq_script(script)), 0) << m_out;
    }

    // Runs the tool on the machine; its stdout and stderr land in m_out.
    int tool(std::string const& args)
    {
        auto out = m_dir / "out.txt";
        std::string cmd
            = "\"" + m_bin + "\" --machine \"" + m_machine + "\" " + args + " >\"" + out.string() + "\" 2>&1";
        int rc = std::system(cmd.c_str());
        m_out = read_host_file(out);
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    int setup(char const* script) { return tool("setup --log --script " + vq_script(script)); }

    // Paths relative to the machine directory.
    std::filesystem::path path(char const* relative) const
    {
        return std::filesystem::path(m_machine) / relative;
    }
    std::string file(char const* relative) const { return read_host_file(path(relative)); }
    void put(char const* relative, std::string const& text) const
    {
        std::ofstream(path(relative), std::ios::binary) << text;
    }
    // Replaces the value of the first line KEY=... of a file that has it after its first line.
    void set_line(char const* relative, std::string const& key, std::string const& value) const
    {
        std::string text = file(relative);
        size_t at = text.find("\n" + key + "=");
        ASSERT_NE(at, std::string::npos) << key << " in " << relative;
        size_t begin = at + 1 + key.size() + 1;
        size_t end = text.find_first_of("\r\n", begin);
        text.replace(begin, (end == std::string::npos ? text.size() : end) - begin, value);
        put(relative, text);
    }

    std::string m_bin;
    std::filesystem::path m_dir;
    std::string m_machine;
    std::string m_out;
};

}
