// q472 disk run as a program: the floppy list, inserting by id or label, ejecting, and the
// state it leaves in state.ini.
#include "testsupport/built_tool.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs disk commands on a scratch machine and checks their exit codes together with the drive
// column that disk list prints afterwards. SetUp makes a new machine and adds two library disks as
// plain directories holding a .label file; neither starts in a drive. What one command leaves for
// the next lies in the machine directory.
struct Run {
    int exit_code;
    std::string out;
};

Run run(fs::path const& machine, std::string const& args)
{
    auto r = q472_testing::run_tool(machine, args);
    return { r.status, r.out };
}

class DiskCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scratch = std::make_unique<q472_testing::ScratchDir>("disk");
        m_tmp = m_scratch->path();
        m_machine = m_tmp / "m";
        ASSERT_EQ(run(m_machine, "new").exit_code, 0);
        for (auto [id, label] :
            { std::pair { "zz-one", "Test Disk One" }, std::pair { "zz-two", "Test Disk Two" } }) {
            fs::create_directories(m_machine / "floppies" / id);
            // The temporary stream is closed at the end of this statement, so the label is on disk
            // before the next command runs.
            std::ofstream(m_machine / "floppies" / id / ".label") << label << "\n";
        }
    }

    // Returns the disk's line without its newline, or an empty string if the id is not listed,
    // which then fails the comparison.
    std::string line_of(std::string const& id)
    {
        auto out = run(m_machine, "disk list").out;
        auto at = out.find(id + "\t");
        return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
    }

    std::unique_ptr<q472_testing::ScratchDir> m_scratch;
    fs::path m_tmp;
    fs::path m_machine;
};

}

TEST_F(DiskCommand, ListsEachFloppyWithLabelAndDrive)
{
    EXPECT_EQ(line_of("zz-one"), "zz-one\tTest Disk One\t-");
    EXPECT_EQ(line_of("utility"), "utility\tVistrel Q472 Utility and Driver Disk\tA:");
}

TEST_F(DiskCommand, InsertByIdOrLabelAndEject)
{
    struct Step {
        char const* args;
        int exit_code;
        char const* one;
        char const* two;
    } const steps[] = {
        { "disk insert zz-one", 0, "A:", "-" },
        { "disk insert test disk two B:", 0, "A:", "B:" },
        { "disk insert Test Disk Two", 0, "-", "A:" },
        { "disk eject A:", 0, "-", "-" },
        { "disk insert 'Test Disk Three'", 1, "-", "-" },
        { "disk insert zz-one C:", 1, "-", "-" },
        { "disk eject C:", 2, "-", "-" },
        { "disk spin", 2, "-", "-" },
    };
    // Each row builds on the state the rows before it left. Inserting Test Disk Two without a
    // drive moves it from B: to A: and pushes zz-one out; the failing rows must leave both disks
    // where they were.
    for (auto const& s : steps) {
        SCOPED_TRACE(s.args);
        EXPECT_EQ(run(m_machine, s.args).exit_code, s.exit_code);
        EXPECT_EQ(line_of("zz-one"), std::string("zz-one\tTest Disk One\t") + s.one);
        EXPECT_EQ(line_of("zz-two"), std::string("zz-two\tTest Disk Two\t") + s.two);
    }
}
