// The disk prompt through the tool: typed source directories, and a full drive C on which
// every copy fails until the user gives up.
#include "vqmode/tests/tool_machine.h"

namespace {

using vqtool::ToolMachine;
namespace fs = std::filesystem;

class PromptRun : public ToolMachine {
protected:
    void SetUp() override { make("us", "install.q472"); }
};

TEST_F(PromptRun, TypedFolderAndDriveAreSearchedAndKeptForLaterFiles)
{
    fs::path disk1 = machine() / "floppies/us-disk1";
    ASSERT_TRUE(fs::exists(disk1 / "8514SYS.FO_"));
    fs::create_directories(disk1 / "X.FON");
    fs::rename(disk1 / "8514SYS.FO_", disk1 / "X.FON/8514SYS.FO_");
    ASSERT_EQ(run_script("setup", "typed_sources.q472"), 0) << m_out;
    // The first from A:\X.FON\, the next two from disk #2 in B:; then the run was cancelled.
    for (char const* name : { "8514SYS.FON", "8514FIX.FON", "8514OEM.FON" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(in_system(name));
    }
    EXPECT_FALSE(in_system("SYMBOLF.FON"));
    EXPECT_EQ(file("WINDOWS/SYSTEM.INI").find("fonts.fon=8514sys.fon"), std::string::npos);
}

TEST_F(PromptRun, FullDriveBringsThePromptBackUntilCancelAndLeavesNoFile)
{
    std::uint64_t used_kb = drive_c_bytes() / 1024;
    ASSERT_GT(used_kb, 0u);
    set_machine_key("drives", "c_kb", std::to_string(used_kb));
    std::string const system_before = file("WINDOWS/SYSTEM.INI");
    ASSERT_EQ(run_script("setup", "full_disk.q472"), 0) << m_out;
    EXPECT_NE(m_out.find("box: Vistrel Q472 Setup | The Vistrel Q472 drivers have not setup successfully.\n"),
        std::string::npos)
        << m_out;
    EXPECT_FALSE(in_system("8514SYS.FON"));
    EXPECT_EQ(file("WINDOWS/SYSTEM.INI"), system_before);
}

}
