// The EDID FILE argument of edid, new --edid and monitor-info --edid: a file that cannot be
// used is a usage error whose message names the file and what is wrong with it.
#include "testsupport/built_tool.h"

#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

using namespace q472_testing;

class EdidFileArgument : public ToolFixture { };

TEST_F(EdidFileArgument, UnusableFilesAreUsageErrorsNamingTheProblem)
{
    fs::path const dir = m_dir / "edids";
    fs::create_directories(dir);
    fs::path const shortfile = m_dir / "short.bin";
    std::ofstream(shortfile, std::ios::binary) << "EDID";
    fs::path const missing = m_dir / "missing.bin";
    // Read by their end, never by a reported size: an endless device, a FIFO with no writer
    // and a file past 64 KiB are refused without hanging or filling memory.
    fs::path const fifo = m_dir / "fifo.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::path const huge = m_dir / "huge.bin";
    std::ofstream(huge, std::ios::binary) << std::string(64 * 1024 + 1, '\x01');
    struct Case {
        std::string file;
        std::string problem;
    } const cases[] = {
        { dir.string(), "is a directory" },
        { missing.string(), "cannot be read: No such file or directory" },
        { shortfile.string(), "4 bytes; an EDID block has at least 128" },
        { fifo.string(), "is not a regular file" },
        { "/dev/zero", "is not a regular file" },
        { huge.string(), "larger than 64 KiB" },
    };
    std::string const commands[] = { "edid", "monitor-info --edid", "new --force --edid" };
    for (auto const& c : cases) {
        for (auto const& command : commands) {
            SCOPED_TRACE(command + " " + c.file);
            ToolRun r = q472(command + " '" + c.file + "'");
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.err.find(c.file + ": " + c.problem), std::string::npos) << r.err;
        }
    }
    // None of them touched the machine: its monitor still answers over DDC.
    EXPECT_EQ(q472("monitor-info").status, 0);
}

}
