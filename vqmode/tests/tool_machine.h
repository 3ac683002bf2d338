// A machine of its own for each test, made and installed by the built q472 tool (env
// Q472_BIN), on which the tests run scripts and then read the files and registers it left.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vqtool {

namespace fs = std::filesystem;

inline std::string read_text(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string script_path(char const* name)
{
    return std::string(Q472_SOURCE_DIR) + "/vqmode/tests/scripts/" + name;
}

class ToolMachine : public ::testing::Test {
protected:
    // Makes the machine of the edition and runs INSTALL with the script that picks it.
    void make(char const* edition, char const* install_script)
    {
        char const* bin = std::getenv("Q472_BIN");
        m_bin = bin ? bin : Q472_BINARY_DIR "/q472";
        if (!fs::exists(m_bin))
            GTEST_SKIP() << "the q472 tool is not built";
        m_dir = fs::temp_directory_path()
            / ("vqmode-tool-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ASSERT_EQ(tool(std::string("new --edition ") + edition), 0) << m_out;
        ASSERT_EQ(tool("install --script " + script_path(install_script)), 0) << m_out;
    }
    void TearDown() override
    {
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }

    // Runs the tool on the machine; stdout and stderr together land in m_out.
    int tool(std::string const& args)
    {
        fs::path out = m_dir / "out.txt";
        std::string cmd = "\"" + m_bin + "\" --machine \"" + machine().string() + "\" " + args + " >\""
            + out.string() + "\" 2>&1";
        int rc = std::system(cmd.c_str());
        m_out = read_text(out);
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    int run_script(char const* command, char const* name)
    {
        return tool(std::string(command) + " --log --script " + script_path(name));
    }
    int run_inline(char const* command, std::string const& text)
    {
        fs::path p = m_dir / "inline.q472";
        std::ofstream(p, std::ios::binary) << text;
        return tool(std::string(command) + " --log --script \"" + p.string() + "\"");
    }

    fs::path machine() const { return m_dir / "m"; }
    std::string file(char const* relative) const { return read_text(machine() / "C" / relative); }
    bool in_system(char const* name) const { return fs::exists(machine() / "C/WINDOWS/SYSTEM" / name); }

    // Puts KEY=VALUE first in [SECTION] of machine.ini.
    void set_machine_key(char const* section, char const* key, std::string const& value)
    {
        std::string ini = read_text(machine() / "machine.ini");
        std::string head = std::string("[") + section + "]\n";
        size_t at = ini.find(head);
        ASSERT_NE(at, std::string::npos) << ini;
        ini.insert(at + head.size(), std::string(key) + "=" + value + "\n");
        std::ofstream(machine() / "machine.ini", std::ios::binary) << ini;
    }

    // The bytes drive C holds as DOS counts them: regular files, dot-named bookkeeping left out.
    std::uint64_t drive_c_bytes() const
    {
        std::uint64_t sum = 0;
        fs::path root = machine() / "C";
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
            if (it->path().filename().string().starts_with('.')) {
                if (it->is_directory())
                    it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file())
                sum += it->file_size();
        }
        return sum;
    }

    std::string m_bin;
    fs::path m_dir;
    std::string m_out;
};

}
