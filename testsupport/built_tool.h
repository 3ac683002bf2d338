// The built q472 tool run as a user runs it, on a machine of its own in a scratch folder:
// what it prints, its exit status, and the files it leaves.
#pragma once

#include "testsupport/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace q472_testing {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The tool under test: the one Q472_BIN names, else the one this build made.
std::string tool_path();

// Runs the tool on MACHINE with ARGS (already quoted where needed); ENV holds assignments
// put before the command ("DISPLAY=" takes the display away).
ToolRun run_tool(fs::path const& machine, std::string const& args, std::string const& env = "");
// The same with stderr joined to stdout in `out`, in the order a terminal shows them.
ToolRun run_tool_merged(fs::path const& machine, std::string const& args, std::string const& env = "");

class ToolFixture : public testing::Test {
protected:
    // Fixtures that make their machines in the tests themselves (another edition, a prepared
    // disk) start with NoMachine.
    enum class Start { NewMachine, NoMachine };

    explicit ToolFixture(Start start = Start::NewMachine);
    ~ToolFixture() override;

    // Skips the test when the tool is not built; makes the scratch folder and, unless told
    // otherwise, a new machine in it.
    void SetUp() override;
    void TearDown() override;
    // What SetUp does before the machine, for fixtures whose own SetUp does not call it; true
    // when the test can go on. Once per test.
    bool prepare();

    fs::path machine() const { return m_dir / "pc"; }

    ToolRun q472(std::string const& args, std::string const& env = "");
    // Runs the tool with stdout and stderr together in m_out; the exit status.
    int tool(std::string const& args);
    // A new machine of the edition in place of any earlier one.
    void new_machine(std::string const& edition = "us");

    // Writes a script into the scratch folder; its path.
    fs::path write_script(std::string const& text, std::string const& name = "run.q472");

    std::string m_bin;
    fs::path m_dir;
    std::string m_out;

private:
    Start m_start;
    std::unique_ptr<ScratchDir> m_scratch;
};

}
