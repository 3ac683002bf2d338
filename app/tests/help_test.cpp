// The tool's own help: each command's page both ways, the script reference with the
// programs' control IDs, the version, and the usage errors around them.
#include "testsupport/built_tool.h"

#include <regex>

namespace {

using namespace q472_testing;

class Help : public ToolFixture {
protected:
    Help()
        : ToolFixture(Start::NoMachine)
    {
    }
};

TEST_F(Help, EveryCommandHasItsOwnPageBothWays)
{
    // The machine options show only where they do something.
    const std::string opens = "[--machine DIR] [--no-save] ";
    struct Page {
        char const* command;
        std::string options;
    } const pages[] = { { "new", "[--machine DIR] " }, { "boot", opens }, { "win", opens },
        { "install", opens }, { "setup", opens }, { "dimwell", opens }, { "disk", opens }, { "edid", opens },
        { "regs", opens }, { "monitor-info", opens }, { "expand", "" }, { "tour", "" }, { "test", "" }, { "fuzz", "" },
        { "web", "" }, { "help", "" } };
    for (auto const& [command, options] : pages) {
        SCOPED_TRACE(command);
        ToolRun a = q472(std::string("help ") + command);
        ToolRun b = q472(std::string(command) + " --help");
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(b.status, 0);
        EXPECT_EQ(a.out, b.out);
        EXPECT_EQ(a.out.rfind("usage: q472 " + options + command, 0), 0u) << a.out;
        EXPECT_NE(a.out.find("exit codes:"), std::string::npos);
        // The commands that run only from the source tree show the wrapper there.
        EXPECT_TRUE(a.out.find("example:\n  q472 ") != std::string::npos
            || a.out.find("example:\n  ./q472 ") != std::string::npos) << a.out;
    }
    // After 'dos' every word is the DOS line, so its page is only 'help dos'.
    EXPECT_NE(q472("help dos").out.find("only 'q472 help dos'"), std::string::npos);
    EXPECT_NE(q472("help boot").out.find("Ctrl+F12"), std::string::npos);
    EXPECT_NE(q472("help boot").out.find("--no-save"), std::string::npos);
    EXPECT_EQ(q472("help nosuch").status, 2);
    EXPECT_TRUE(std::regex_match(q472("--version").out, std::regex("q472 [0-9]+\\.[0-9]+\\.[0-9]+\n")));
    EXPECT_FALSE(fs::exists(machine())) << "help makes no machine";
}

TEST_F(Help, TheScriptReferenceListsEveryCommandAndTheControlIdsByName)
{
    ToolRun r = q472("help script");
    ASSERT_EQ(r.status, 0);
    for (char const* word : { "click ID", "drag X1 Y1 X2 Y2", "key NAME", "select ID INDEX",
             "answer yes|no|ok|cancel", "open-item TITLE", "insert-disk", "expect-dpms", "controls",
             "wait MS", "screenshot FILE.png", "SHIFT+TAB", "ALT+F4", "60 s of virtual time", "1 MiB" })
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    // The identifiers come from the programs' headers, with their values.
    for (char const* line : { "    IDC_DDC                      132", "    IDC_TYPE_GERMAN              241",
             "    IDC_STANDBY_MINUTES          101", "    RESOLUTION_1024X768          103" })
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    EXPECT_EQ(r.out.find("IDC_VALUEOFFSET"), std::string::npos) << "an offset is no control";
}

}
