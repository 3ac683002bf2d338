// The installer on a drive C that fills up during the copy: the file being written when the
// disk ran out is removed, never left cut off where a later run would take it for whole.
#include "testsupport/built_tool.h"

namespace {

using namespace q472_testing;

class InstallFullDisk : public ToolFixture { };

TEST_F(InstallFullDisk, TheFileCutOffByAFullDiskIsRemoved)
{
    // Room for the template and the first files, not for all of them.
    {
        std::ifstream in(machine() / "machine.ini");
        std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto at = ini.find("[drives]\n");
        ASSERT_NE(at, std::string::npos);
        ini.insert(at + 9, "c_kb=300\n");
        std::ofstream(machine() / "machine.ini") << ini;
    }
    ToolRun r = q472("install --log --script '" + write_script("wait idle\nclick 203\nwait idle\n").string() + "'");
    ASSERT_NE(r.out.find("have not been successfully installed"), std::string::npos) << r.out << r.err;
    // DIMWELL.EXE is the copy the disk cannot hold whole.
    EXPECT_FALSE(fs::exists(machine() / "C/WINDOWS/DIMWELL.EXE"));
    // What was copied before it is complete: the mode utility as on the disk.
    EXPECT_EQ(fs::file_size(machine() / "C/WINDOWS/SYSTEM/VQ472A.EXE"),
        fs::file_size(machine() / "floppies/utility/VQ472A.EXE"));
}

}
