// A fresh machine made and installed by the built tool, on which tests start the utility
// through the tool and read the files it leaves and the events of its --log.
#pragma once

#include "testsupport/built_tool.h"

#include <filesystem>
#include <string>

namespace vqtest {

using q472_testing::count_of;

inline std::string vq_script(char const* name)
{
    return std::string(Q472_SOURCE_DIR) + "/vqmode/tests/scripts/" + name;
}

class StartToolMachine : public q472_testing::ToolFixture {
protected:
    StartToolMachine()
        : ToolFixture(Start::NoMachine)
    {
    }
    void SetUp() override
    {
        ToolFixture::SetUp();
        m_machine = machine().string();
    }

    // Makes the machine and installs the utility; on the Chinese edition INSTALL records code 2.
    void make_installed(char const* edition = "us")
    {
        ASSERT_EQ(tool(std::string("new --edition ") + edition), 0) << m_out;
        char const* script = std::string(edition) == "zh" ? "install_zh.q472" : "install.q472";
        ASSERT_EQ(tool(std::string("install --script ") + vq_script(script)), 0) << m_out;
    }

    int setup(char const* script) { return tool("setup --log --script " + vq_script(script)); }

    // Paths relative to the machine directory.
    std::filesystem::path path(char const* relative) const
    {
        return std::filesystem::path(m_machine) / relative;
    }
    std::string file(char const* relative) const { return q472_testing::read_text(path(relative)); }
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

    std::string m_machine;
};

}
