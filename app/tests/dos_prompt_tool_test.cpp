// The MS-DOS Prompt of the default machine: Program Manager's Main group opens COMMAND.COM in
// a DOS box that takes the script's keys, and what it runs is logged and stays done.
#include "testsupport/built_tool.h"

#include <algorithm>

namespace {

using namespace q472_testing;

class DosPrompt : public ToolFixture {
protected:
    ToolRun boot(std::string const& script)
    {
        fs::path s = write_script(script);
        return q472("boot --log --script '" + s.string() + "'");
    }
    static bool has(ToolRun const& r, std::string const& line)
    {
        auto lines = lines_of(r.out);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(DosPrompt, TheMainGroupItemOpensAPromptThatRunsTypedProgramsUntilExit)
{
    fs::path shot = m_dir / "prompt.png";
    auto r = boot("open-item MS-DOS Prompt\n"
                  "expect-window COMMAND\n"
                  "type A:\\VQ472A.EXE 16 2\n"
                  "key ENTER\n"
                  "type A:\\VQ472A.EXE\n"
                  "key ENTER\n"
                  "type ECHO ready\n"
                  "key BACKSPACE\n"
                  "key ENTER\n"
                  "key F3\n"
                  "key ENTER\n"
                  "screenshot "
        + shot.string()
        + "\n"
          "type EXIT\n"
          "key ENTER\n"
          "wait idle\n");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    // The item starts COMMAND.COM in the Windows directory, with no /C: the prompt stays.
    EXPECT_TRUE(has(r, "task: start COMMAND")) << r.out;
    EXPECT_TRUE(has(r, "dos: C:\\WINDOWS>A:\\VQ472A.EXE 16 2")) << r.out;
    EXPECT_TRUE(has(r, "dos: C:\\WINDOWS>A:\\VQ472A.EXE")) << r.out;
    EXPECT_TRUE(has(r, "dos: This program requires Microsoft Windows.")) << r.out;
    EXPECT_TRUE(has(r, "dos: C:\\WINDOWS>ECHO read")) << r.out;
    auto lines = lines_of(r.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "dos: read"), 2) << r.out;
    // EXIT ends the box before Windows ends.
    auto end = std::find(lines.begin(), lines.end(), "task: end COMMAND 0");
    auto session_end = std::find(lines.begin(), lines.end(), "session: end");
    EXPECT_LT(end, session_end) << r.out;
    EXPECT_TRUE(fs::exists(shot));

    // The refresh fields the program wrote are what the chip holds afterwards.
    auto regs = q472("regs");
    ASSERT_EQ(regs.status, 0) << regs.err;
    auto reg_lines = lines_of(regs.out);
    EXPECT_NE(std::find(reg_lines.begin(), reg_lines.end(), "CR41 02"), reg_lines.end()) << regs.out;
    EXPECT_NE(std::find(reg_lines.begin(), reg_lines.end(), "CR52 10"), reg_lines.end()) << regs.out;
}

TEST_F(DosPrompt, CtrlCAtAPausedBatchEndsTheJobAndTheBoxGoesOn)
{
    ASSERT_EQ(q472("dos 'ECHO PAUSE> C:\\WINDOWS\\PAUSED.BAT'").status, 0);
    ASSERT_EQ(q472("dos 'ECHO ECHO after>> C:\\WINDOWS\\PAUSED.BAT'").status, 0);
    auto r = boot("open-item MS-DOS Prompt\n"
                  "type PAUSED\n"
                  "key ENTER\n"
                  "key CTRL+C\n"
                  "type y\n"
                  "type ECHO still here\n"
                  "key ENTER\n"
                  "type EXIT\n"
                  "key ENTER\n"
                  "wait idle\n");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_TRUE(has(r, "dos: C:\\WINDOWS>PAUSE")) << r.out;
    EXPECT_TRUE(has(r, "dos: Press any key to continue . . .^C")) << r.out;
    EXPECT_TRUE(has(r, "dos: Terminate batch job (Y/N)?Y")) << r.out;
    EXPECT_FALSE(has(r, "dos: after")) << r.out;
    EXPECT_TRUE(has(r, "dos: still here")) << r.out;
    EXPECT_TRUE(has(r, "task: end COMMAND 0")) << r.out;
}

}
