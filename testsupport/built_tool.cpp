/*
 * Turns a machine path, arguments and environment assignments into one shell command, runs it
 * through popen and returns the output with the exit status. Separate stderr travels through a
 * file beside the machine, while the merged form sends both streams down the pipe. The fixture
 * builds on these two runs: prepare() must have made the scratch folder before a machine or script
 * path is used, and TearDown removes that folder.
 */
#include "testsupport/built_tool.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace q472_testing {

namespace {

// Single quotes keep blanks and dollar signs in a path from being interpreted by the shell; the
// text must hold no single quote itself.
std::string quoted(std::string const& s) { return "'" + s + "'"; }

ToolRun run(std::string const& command, fs::path const& err_file)
{
    ToolRun r;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    // Output is drained to its end before pclose, which would otherwise close the pipe on a tool
    // still writing.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = ::pclose(p);
    // An exit code of 2 gives 2; a command ended by a signal gives -1, the same value as when
    // popen fails.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // An empty path means stderr was merged into the pipe, so err stays empty.
    if (!err_file.empty()) {
        r.err = read_text(err_file);
        fs::remove(err_file);
    }
    return r;
}

std::string command_line(fs::path const& machine, std::string const& args, std::string const& env)
{
    return "env " + env + " " + quoted(tool_path()) + " --machine " + quoted(machine.string()) + " " + args;
}

}

std::string tool_path()
{
    if (char const* bin = std::getenv("Q472_BIN"); bin && *bin)
        return bin;
    return Q472_BINARY_DIR "/q472";
}

ToolRun run_tool(fs::path const& machine, std::string const& args, std::string const& env)
{
    // Beside the machine, so that parallel tests on machines of their own never share it.
    fs::path err = machine.parent_path() / (machine.filename().string() + ".stderr");
    // A machine at /tmp/x/pc gets its errors in /tmp/x/pc.stderr, which run() reads and then
    // removes.
    return run(command_line(machine, args, env) + " 2>" + quoted(err.string()), err);
}

ToolRun run_tool_merged(fs::path const& machine, std::string const& args, std::string const& env)
{
    return run(command_line(machine, args, env) + " 2>&1", {});
}

ToolFixture::ToolFixture(Start start)
    : m_start(start)
{
}

ToolFixture::~ToolFixture() = default;

bool ToolFixture::prepare()
{
    // A repeated call keeps the folder and the files already in it.
    if (m_scratch)
        return true;
    m_bin = tool_path();
    if (!fs::exists(m_bin)) {
        // GTEST_SKIP returns without a value, which a bool function does not allow, so it sits in
        // a void lambda. That return leaves only the lambda; the false below tells the caller to
        // stop.
        [this] { GTEST_SKIP() << "the q472 tool is not built (" << m_bin << "); Q472_BIN names another"; }();
        return false;
    }
    m_scratch = std::make_unique<ScratchDir>("tool");
    m_dir = m_scratch->path();
    return true;
}

void ToolFixture::SetUp()
{
    if (!prepare() || m_start == Start::NoMachine)
        return;
    ASSERT_EQ(q472("new").status, 0);
}

void ToolFixture::TearDown() { m_scratch.reset(); }

ToolRun ToolFixture::q472(std::string const& args, std::string const& env) { return run_tool(machine(), args, env); }

int ToolFixture::tool(std::string const& args)
{
    ToolRun r = run_tool_merged(machine(), args);
    m_out = r.out;
    return r.status;
}

void ToolFixture::new_machine(std::string const& edition)
{
    // Only the machine's folder goes; scripts written beside it in the scratch folder stay.
    fs::remove_all(machine());
    ToolRun r = q472("new --edition " + edition);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
}

fs::path ToolFixture::write_script(std::string const& text, std::string const& name)
{
    fs::path p = m_dir / name;
    write_text(p, text);
    return p;
}

}
