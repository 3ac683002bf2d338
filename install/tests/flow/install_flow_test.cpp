// The installer run headless by the built tool on fresh machines: the edition chosen in the
// install dialog, the files it copies and expands, the settings it seeds, the Program
// Manager group, a source disk that lacks a pattern, and the Chinese texts.
#include "testsupport/built_tool.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace q472_testing;

std::string read_text(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of KEY in [SECTION] of an INI text, or "(none)".
std::string ini_value(std::string const& text, std::string const& section, std::string const& key)
{
    std::size_t at = text.find("[" + section + "]");
    if (at == std::string::npos)
        return "(none)";
    std::size_t end = text.find("\n[", at + 1);
    std::string body = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::size_t k = body.find("\n" + key + "=");
    if (k == std::string::npos)
        return "(none)";
    std::size_t v = k + key.size() + 2;
    std::size_t eol = body.find_first_of("\r\n", v);
    return body.substr(v, eol == std::string::npos ? std::string::npos : eol - v);
}

class InstallFlow : public ToolFixture {
protected:
    InstallFlow()
        : ToolFixture(Start::NoMachine)
    {
    }

    void make_machine(std::string const& edition = "us")
    {
        fs::remove_all(machine());
        ASSERT_EQ(q472("new --edition " + edition).status, 0);
    }

    // Runs the installer with the dialog steps given; the last box stays open, and the
    // session's end closes it.
    ToolRun install(std::string const& steps)
    {
        fs::path script = m_dir / "install.script";
        std::ofstream(script) << "wait idle\n" << steps << "click 203\nwait idle\n";
        return q472("install --script '" + script.string() + "' --log");
    }

    fs::path windows() const { return machine() / "C" / "WINDOWS"; }
    std::string system_ini() const { return read_text(windows() / "SYSTEM.INI"); }
    std::string win_ini() const { return read_text(windows() / "WIN.INI"); }
};

constexpr char SuccessBox[]
    = "box: Vistrel Q472 Installer | The Vistrel Q472 drivers have been successfully installed.\n";

TEST_F(InstallFlow, EditionButtonGivesWindowsTypeAndLanguage)
{
    struct Case {
        char const* steps;
        char const* code;
    };
    // The buttons stand 240, 241, 242, 244, 243 on screen; the code is the id minus 240.
    const Case cases[] = {
        { "", "0" },
        { "click 241\n", "1" },
        { "click 243\n", "3" },
        { "click 244\n", "4" },
        { "click 244\nclick 240\n", "0" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.steps);
        make_machine();
        ToolRun r = install(c.steps);
        EXPECT_NE(r.out.find(SuccessBox), std::string::npos) << r.out;
        std::string sys = system_ini();
        EXPECT_EQ(ini_value(sys, "VQ472A.DRV", "WindowsType"), c.code);
        EXPECT_EQ(ini_value(sys, "VQ472A.DRV", "ResolutionID"), "101");
        EXPECT_EQ(ini_value(sys, "VQ472A.DRV", "ColorsID"), "111");
        EXPECT_EQ(ini_value(sys, "VQ472A.DRV", "FontID"), "121");
        EXPECT_EQ(ini_value(win_ini(), "Dimwell", "language"), c.code);
    }
}

TEST_F(InstallFlow, FilesAreExpandedIntoTheirDirectoriesAndTheGroupIsMade)
{
    make_machine();
    install("");
    const char* in_system[] = { "VQ472A.EXE", "S3TRIO.DRV", "NORR.DRV", "S3VSND24.DRV", "VDDS3.386",
        "VDDS3764.386", "VDDS3NEW.386", "S3911GRB.3GR", "S3VGA.3GR", "S3ASNGRB.3GR" };
    for (auto const* name : in_system) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(windows() / "SYSTEM" / name));
    }
    EXPECT_TRUE(fs::exists(windows() / "DIMWELL.EXE"));
    EXPECT_TRUE(fs::exists(windows() / "PERCENT.DLL"));
    // Expanded, not copied: the stub is bigger than its compressed form on the disk.
    ASSERT_TRUE(fs::exists(machine() / "floppies" / "utility" / "DIMWELL.EX_"));
    EXPECT_GT(fs::file_size(windows() / "DIMWELL.EXE"),
        fs::file_size(machine() / "floppies" / "utility" / "DIMWELL.EX_"));
    EXPECT_FALSE(fs::exists(windows() / "DIMWELL.EX_"));
    EXPECT_FALSE(fs::exists(windows() / "SYSTEM" / "DIMWELL.EXE"));
    std::string progman = read_text(windows() / "PROGMAN.INI");
    EXPECT_NE(ini_value(progman, "Groups", "Group1"), "(none)") << progman;
}

// The source typed over the field's text is the one copied from: A: is empty by then.
TEST_F(InstallFlow, ASourceTypedIntoTheFieldIsWhereTheFilesComeFrom)
{
    make_machine();
    ToolRun r = install("expect-text 201 A:\\\n"
                        "key END\n"
                        "key SHIFT+HOME\n"
                        "type b:\\\n"
                        "expect-text 201 b:\\\n"
                        "eject-disk A:\n"
                        "insert-disk utility B:\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(SuccessBox), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(windows() / "DIMWELL.EXE"));
}

TEST_F(InstallFlow, SourceWithoutDriversOfOnePatternStopsBeforeAnySetting)
{
    make_machine();
    for (auto const& e : fs::directory_iterator(machine() / "floppies" / "utility")) {
        if (e.path().extension() == ".38_")
            fs::remove(e.path());
    }
    ToolRun r = install("");
    EXPECT_NE(r.out.find("box: Vistrel Q472 Installer | The Vistrel Q472 files not found\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find(SuccessBox), std::string::npos);
    EXPECT_EQ(ini_value(system_ini(), "VQ472A.DRV", "WindowsType"), "(none)");
    EXPECT_EQ(ini_value(win_ini(), "Dimwell", "language"), "(none)");
    // The patterns before the missing one were listed but nothing was copied.
    EXPECT_FALSE(fs::exists(windows() / "SYSTEM" / "S3VGA.3GR"));
}

TEST_F(InstallFlow, ChineseEditionSpeaksChinese)
{
    make_machine("zh");
    ToolRun r = install("click 242\n");
    EXPECT_NE(r.out.find("box: Vistrel Q472 安裝程式 | Vistrel Q472 驅動程式安裝完成.\n"), std::string::npos) << r.out;
    EXPECT_EQ(ini_value(system_ini(), "VQ472A.DRV", "WindowsType"), "2");
    EXPECT_EQ(ini_value(win_ini(), "Dimwell", "language"), "2");
}

}
