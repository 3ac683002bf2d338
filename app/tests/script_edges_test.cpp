// Scripts at their edges: the bounds checked before anything runs, a byte order mark, the
// controls listing and the message for a control that is not there.
#include "testsupport/built_tool.h"

namespace {

using namespace q472_testing;

class ScriptEdges : public ToolFixture { };

TEST_F(ScriptEdges, BoundsAreUsageErrorsBeforeAnythingRuns)
{
    struct Case {
        std::string text;
        std::string says;
    } const cases[] = {
        { "wait 86400001\n", "run.q472:1: wait 86400001: at most 86400000 ms" },
        { "wait 99999999999999999999\n", "run.q472:1: wait takes 'idle' or a number" },
        { "wait idle\ntype " + std::string(5000, 'x') + "\n", "run.q472:2: the line is longer than 4096 bytes" },
        { "nosuch" + std::string(300, 'y') + "\n", "unknown command 'nosuch" + std::string(34, 'y') + "...'" },
    };
    auto const state = [&] {
        std::ifstream in(machine() / "state.ini");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    auto const before = state();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.says);
        ToolRun r = q472("boot --script '" + write_script(c.text).string() + "'");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_LT(r.err.size(), 400u) << "the echo of a bad line is cut";
    }
    EXPECT_EQ(state(), before) << "nothing ran";
}

TEST_F(ScriptEdges, AByteOrderMarkIsReadAndControlsListsTheTargetWindow)
{
    ToolRun r = q472("install --script '" + write_script("\xEF\xBB\xBFwait idle\ncontrols\nclick 204\n").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // The install dialog: its source field and its buttons, by identifier, class and text.
    EXPECT_NE(r.out.find("control: 201 EDIT \"A:\\\" enabled\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("control: 241 BUTTON \"Windows 3.1 (German)\" enabled\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("control: 240 BUTTON \"Windows 3.1 (U.S.)\" enabled,checked\n"), std::string::npos)
        << "the edition the machine has is the one checked:\n" << r.out;
    EXPECT_NE(r.out.find("control: 204 BUTTON \"&Cancel\" enabled\n"), std::string::npos) << r.out;
}

// The shell never returns from WinMain on its own: the close ends it, and the log says so
// rather than give it an exit code.
TEST_F(ScriptEdges, ATaskTheCloseEndsIsLoggedAsClosed)
{
    ToolRun r = q472("boot --headless --log");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("task: end PROGMAN closed\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("task: end PROGMAN 0"), std::string::npos) << r.out;
}

TEST_F(ScriptEdges, AMissingControlNamesTheWindowAndTheIdsThatExist)
{
    ToolRun r = q472("boot --script '" + write_script("click 999\n").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no 999 in \"Program Manager\" (it has "), std::string::npos) << r.err;
    ToolRun box = q472("boot --script '" + write_script("expect-box Hello\n").string() + "'");
    EXPECT_EQ(box.status, 1);
    EXPECT_NE(box.err.find("no message box; the active window is \"Program Manager\""), std::string::npos) << box.err;
}

}
