// The script commands against the real programs on a machine the installer has set up:
// message boxes answered by word, Program Manager items opened by title, combo boxes picked
// with the mouse, children counted in creation order, typing, the DOS box and the power log.
#include "testsupport/built_tool.h"

#include <algorithm>

namespace {

using namespace q472_testing;

class ScriptCommands : public ToolFixture {
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The installer starts in A:\ with its source field showing it; its box says it is done.
        auto r = run("install", "expect-text 201 A:\\\nclick 203\n"
                                "expect-box The Vistrel Q472 drivers have been successfully installed.\n"
                                "answer ok\nwait idle\n");
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(count(r.out, "box: Vistrel Q472 Installer | The Vistrel Q472 drivers have been successfully installed."),
            1)
            << r.out;
    }

    ToolRun run(std::string const& command, std::string const& script)
    {
        fs::path s = write_script(script);
        return q472(command + " --log --script '" + s.string() + "'");
    }

    static long count(std::string const& out, std::string const& line)
    {
        auto lines = lines_of(out);
        return std::count(lines.begin(), lines.end(), line);
    }
};

TEST_F(ScriptCommands, ProgramManagerItemsOpenByTitleAndCloseFromTheSystemMenu)
{
    auto r = run("boot", "open-item Norrant Vistrel Q472 Power Saver\nexpect-window Power Saver\n"
                         "close Power Saver\nwait idle\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = lines_of(r.out);
    auto start = std::find(lines.begin(), lines.end(), "task: start DIMWELL");
    auto end = std::find(lines.begin(), lines.end(), "task: end DIMWELL 0");
    auto progman_end = std::find(lines.begin(), lines.end(), "task: end PROGMAN 0");
    ASSERT_NE(start, lines.end()) << r.out;
    // Closed by the script, before Windows ends and takes Program Manager with it.
    EXPECT_LT(end, progman_end) << r.out;
    EXPECT_EQ(count(r.out, "task: start DIMWELL"), 1);
}

TEST_F(ScriptCommands, ComboBoxEntriesArePickedWithTheMouseAndClassesCountInCreationOrder)
{
    auto r = run("setup", "expect-text class:Button#0 640x480\nexpect-text class:Button#1 800x600\n"
                          "click 103\nclick 112\nclick 122\nexpect-list 130 87 Hz(I)|60 Hz|70 Hz|75 Hz\n"
                          "select 130 3\nexpect-selected 130 3\nselect 130 1\nexpect-selected 130 1\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ScriptCommands, FailedChecksNameWhatWasExpectedAndWhatIsThere)
{
    struct Case {
        char const* script;
        char const* says;
    } const cases[] = {
        { "click 103\nselect 130 9\n", "no entry 9 in 130 (it has 4)" },
        { "click 103\nexpect-list 130 60 Hz\n", "expected 60 Hz, found 87 Hz(I)|60 Hz|70 Hz|75 Hz" },
        { "expect-text class:Button#99 x\n", "the window has" },
        { "open-item Nothing\n", "found the items \"MS-DOS Prompt\", \"Norrant Vistrel Q472 Setup\"" },
        { "click 132\nexpect-box Nothing\n", "expected a message box \"Nothing\", found \"DPMS Supported:" },
        { "click 132\nanswer yes\n", "has no yes button" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.script);
        auto r = run("setup", c.script);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(ScriptCommands, TypedTextReachesTheFocusInTheSessionCodePage)
{
    auto r = run("install", "key END\ntype Treiber für Q472\\\nexpect-text 201 A:\\Treiber für Q472\\\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

// The mnemonic of "&OK" works from the keyboard as the button's click does.
TEST_F(ScriptCommands, AltOPressesTheModeDialogsOkButton)
{
    auto r = run("setup", "key ALT+O\nexpect-box Restart Windows now?\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ScriptCommands, RunStartsADosCommandWhoseLinesAreLogged)
{
    auto r = run("boot", "run COMMAND.COM /C ECHO hello from DOS\nwait idle\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.out, "dos: hello from DOS"), 1) << r.out;
    EXPECT_EQ(count(r.out, "task: start COMMAND /C ECHO hello from DOS"), 1) << r.out;
    EXPECT_EQ(count(r.out, "task: end COMMAND 0"), 1) << r.out;
}

TEST_F(ScriptCommands, ThePowerSaverLogsEachChangeOfTheMonitorsState)
{
    auto r = run("dimwell", "wait 300000\nexpect-dpms standby\nwait 300000\nexpect-dpms suspend\n"
                            "wait 300000\nexpect-dpms off\nkey SPACE\nwait idle\nexpect-dpms on\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> dpms;
    for (auto const& l : lines_of(r.out))
        if (l.starts_with("dpms: "))
            dpms.push_back(l);
    // Going from stand-by to suspend or off passes through on, as the power saver sets it.
    std::vector<std::string> const want { "dpms: standby", "dpms: on", "dpms: suspend", "dpms: on", "dpms: off",
        "dpms: on" };
    EXPECT_EQ(dpms, want) << r.out;
}

}
