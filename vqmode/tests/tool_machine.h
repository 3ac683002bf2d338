// A machine of its own for each test, made and installed by the built q472 tool (env
// Q472_BIN), on which the tests run scripts and then read the files and registers it left.
#pragma once

#include "testsupport/built_tool.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace vqtool {

namespace fs = std::filesystem;
using q472_testing::read_text;

inline std::string script_path(char const* name)
{
    return std::string(Q472_SOURCE_DIR) + "/vqmode/tests/scripts/" + name;
}

class ToolMachine : public q472_testing::ToolFixture {
protected:
    ToolMachine()
        : ToolFixture(Start::NoMachine)
    {
    }

    // Makes the machine of the edition and runs INSTALL with the script that picks it.
    void make(char const* edition, char const* install_script)
    {
        if (!prepare())
            return;
        ASSERT_EQ(tool(std::string("new --edition ") + edition), 0) << m_out;
        ASSERT_EQ(tool("install --script " + script_path(install_script)), 0) << m_out;
    }

    int run_script(char const* command, char const* name)
    {
        return tool(std::string(command) + " --log --script " + script_path(name));
    }
    int run_inline(char const* command, std::string const& text)
    {
        fs::path p = write_script(text, "inline.q472");
        return tool(std::string(command) + " --log --script \"" + p.string() + "\"");
    }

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
};

}
