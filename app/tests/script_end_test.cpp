// The end of a run: what the script's last command set going finishes before the session
// closes, and a task the close has to end is logged as closed, never with an exit code.
#include "testsupport/built_tool.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace q472_testing;

class ScriptEnd : public ToolFixture {
protected:
    // The log's lines from the last session start on.
    static std::vector<std::string> last_session(std::string const& out)
    {
        auto lines = lines_of(out);
        auto start = std::find_if(lines.rbegin(), lines.rend(),
            [](std::string const& l) { return l.starts_with("session: start "); });
        return start == lines.rend() ? lines : std::vector<std::string>(start.base() - 1, lines.end());
    }
};

// Answering yes to the rate question starts COMMAND.COM with the program's own file; its DOS
// part prints its line and ends on its own, all before the close, although the answer is the
// script's last line.
TEST_F(ScriptEnd, TheRateResetAskedForLastRunsItsDosPartBeforeTheClose)
{
    ASSERT_EQ(q472("install --script '" + write_script("click 203\nanswer ok\n").string() + "'").status, 0);
    // A mode whose rate list has a choice, set up as a person would, restart included.
    ToolRun first = q472("setup --script '"
        + write_script(
            "click 103\nclick 112\nselect 130 3\nclick 213\nexpect-box Restart Windows now?\nanswer yes\n")
              .string()
        + "'");
    ASSERT_EQ(first.status, 0) << first.err;

    ToolRun r = q472("setup --log --script '"
        + write_script("expect-checked 103\nselect 130 1\nclick 213\nexpect-box Reset video frequency "
                       "now?\nanswer yes\n")
              .string()
        + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto log = last_session(r.out);
    auto at = [&](std::string const& line) { return std::find(log.begin(), log.end(), line); };
    auto start = at("task: start COMMAND /C C:\\WINDOWS\\SYSTEM\\VQ472A.EXE");
    auto printed = at("dos: This program requires Microsoft Windows.");
    auto ended = std::find_if(
        log.begin(), log.end(), [](std::string const& l) { return l.starts_with("task: end COMMAND "); });
    auto closed = at("task: end PROGMAN closed");
    ASSERT_NE(start, log.end()) << r.out;
    ASSERT_NE(printed, log.end()) << r.out;
    ASSERT_NE(ended, log.end()) << r.out;
    ASSERT_NE(closed, log.end()) << r.out;
    EXPECT_LT(start, printed);
    EXPECT_LT(printed, ended);
    EXPECT_LT(ended, closed) << "COMMAND ended on its own, before the close";
    EXPECT_NE(*ended, "task: end COMMAND closed") << r.out;
    EXPECT_EQ(log.back(), "session: end");

    // The reset took effect: the chip holds the chosen rate.
    ToolRun regs = q472("regs");
    ASSERT_EQ(regs.status, 0);
    EXPECT_NE(regs.out.find("1024x768 256 60 Hz\n"), std::string::npos) << regs.out;
}

// A DOS prompt never ends on its own: the close ends it, and says so.
TEST_F(ScriptEnd, APromptLeftOpenIsLoggedAsClosed)
{
    ToolRun r = q472("boot --log --script '" + write_script("run COMMAND.COM\n").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto log = lines_of(r.out);
    EXPECT_NE(std::find(log.begin(), log.end(), "task: end COMMAND closed"), log.end()) << r.out;
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                  [](std::string const& l) { return l.starts_with("task: end COMMAND"); }),
        1)
        << r.out;
}

}
