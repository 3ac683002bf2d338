// Whole setup runs through the built tool on a fresh machine after INSTALL: the files
// they leave, the chip's registers after the restart and the events in the log.
#include "vqmode/tests/tool_machine.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using vqtool::script_path;

// Plays scripted dialog sessions against an installed machine and checks what remains on its drive
// C, in its registers and in the event log. The fixture makes the machine and runs INSTALL before
// each test, so the files read at the start of a test are those INSTALL left. Tests start the
// utility with setup() or with the win command, search m_out for the logged events, and ask for
// the registers with a separate regs command.
std::string script(char const* name) { return script_path(name); }

class SetupRun : public vqtool::ToolMachine {
protected:
    void SetUp() override
    {
        // When prepare() gives false there is no machine to work on, so the tool is not called.
        if (!prepare())
            return;
        m_machine = machine().string();
        ASSERT_EQ(tool("new"), 0) << m_out;
        ASSERT_EQ(tool("install --script " + script("install.q472")), 0) << m_out;
    }

    using ToolMachine::tool;
    // Declaring this overload would hide the inherited one-argument tool(), hence the using line
    // above; the call inside goes to that inherited version.
    int tool(std::string const& args, char const* more) { return tool(args + more); }
    // --log puts the box, task and session events into m_out, where the tests look for them.
    int setup(char const* name) { return tool("setup --log --script " + script(name), ""); }

    std::string m_machine;
};

TEST_F(SetupRun, FullRunWritesTheModeAndRestartsIntoIt)
{
    std::string autoexec_before = file("AUTOEXEC.BAT");
    ASSERT_EQ(setup("full_setup.q472"), 0) << m_out;
    EXPECT_NE(m_out.find("box: Vistrel Q472 Setup | Restart Windows now?\n"), std::string::npos) << m_out;
    // The new session comes up in the chosen mode, and its load= start is the silent one.
    size_t restart = m_out.find("session: start 1024x768 256 75 Hz\n");
    // Stops here without a restart, since the next search uses this offset as its starting point.
    ASSERT_NE(restart, std::string::npos) << m_out;
    EXPECT_NE(m_out.find("task: start VQ472A\n", restart), std::string::npos) << m_out;

    std::string system_ini = file("WINDOWS/SYSTEM.INI");
    // CR41=16 is decimal; the same value is the second AUTOEXEC argument below and reads as
    // hexadecimal 10 in the register dump.
    for (char const* line : { "display.drv=norr.drv", "CR52=0", "CR41=16", "fontsize=large", "ResolutionID=103",
             "ColorsID=112", "FontID=122" }) {
        SCOPED_TRACE(line);
        EXPECT_NE(system_ini.find(std::string(line) + "\r\n"), std::string::npos);
    }
    EXPECT_NE(file("WINDOWS/WIN.INI").find("load=C:\\WINDOWS\\SYSTEM\\VQ472A.EXE\r\n"), std::string::npos);
    EXPECT_EQ(file("AUTOEXEC.BAK"), autoexec_before);
    EXPECT_NE(file("AUTOEXEC.BAT").find("C:\\WINDOWS\\SYSTEM\\VQ472A.EXE 0 16"), std::string::npos);
    for (char const* font : { "8514SYS.FON", "8514FIX.FON", "8514OEM.FON", "SERIFF.FON", "SMALLF.FON" }) {
        SCOPED_TRACE(font);
        EXPECT_TRUE(fs::exists(fs::path(m_machine) / "C/WINDOWS/SYSTEM" / font));
    }

    ASSERT_EQ(tool("regs", ""), 0);
    EXPECT_NE(m_out.find("CR41 10\n"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find("1024x768 256 75 Hz\n"), std::string::npos) << m_out;
}

TEST_F(SetupRun, RateAloneIsResetAtOnceWithoutRestart)
{
    // A complete run first puts resolution and colours in place, so the second script changes
    // nothing but the rate.
    ASSERT_EQ(setup("full_setup.q472"), 0) << m_out;
    ASSERT_EQ(tool("win --log --script " + script("refresh_only.q472"), ""), 0) << m_out;
    EXPECT_EQ(m_out.find("Restart Windows now?"), std::string::npos) << m_out;
    // Looks for a new session in this mode after the first session end in the log. With no session
    // end the start offset is npos, and the search finds nothing as well.
    EXPECT_EQ(m_out.find("session: start 1024x768", m_out.find("session: end")), std::string::npos) << m_out;
    // The second argument has gone from 16 at 75 Hz to 8 at 60 Hz, so the next Windows start sets
    // the new rate too.
    EXPECT_NE(file("AUTOEXEC.BAT").find("C:\\WINDOWS\\SYSTEM\\VQ472A.EXE 0 8"), std::string::npos);
    ASSERT_EQ(tool("regs", ""), 0);
    EXPECT_NE(m_out.find("1024x768 256 60 Hz\n"), std::string::npos) << m_out;
}

TEST_F(SetupRun, CancelledPromptEndsTheRunWithNothingConfigured)
{
    std::string autoexec_before = file("AUTOEXEC.BAT");
    std::string win_before = file("WINDOWS/WIN.INI");
    ASSERT_EQ(setup("cancel_prompt.q472"), 0) << m_out;
    EXPECT_EQ(file("AUTOEXEC.BAT"), autoexec_before);
    EXPECT_EQ(file("WINDOWS/WIN.INI"), win_before);
    // Setup makes the backup when it rewrites AUTOEXEC.BAT, so its absence shows that the run
    // ended before that step.
    EXPECT_FALSE(fs::exists(fs::path(m_machine) / "C/AUTOEXEC.BAK"));
    EXPECT_EQ(file("WINDOWS/SYSTEM.INI").find("display.drv=norr.drv"), std::string::npos);
}

TEST_F(SetupRun, SecondStartOnlyBringsTheDialogBack)
{
    ASSERT_EQ(setup("second_start.q472"), 0) << m_out;
    // Three starts of the module, one dialog: the two later starts end at once.
    size_t starts = 0;
    // The pattern has no line end, so starts with and without a command line are both counted; at
    // + 1 moves past the match just found.
    for (size_t at = m_out.find("task: start VQ472A"); at != std::string::npos;
         at = m_out.find("task: start VQ472A", at + 1))
        ++starts;
    EXPECT_EQ(starts, 3u) << m_out;
    EXPECT_EQ(file("WINDOWS/WIN.INI").find("VQ472A.EXE"), std::string::npos);
}

}
