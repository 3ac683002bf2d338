// COMMAND.COM starting programs: the search over the current directory and PATH, the
// arguments, errorlevels, batch files with their parameters, and the line that starts
// Windows.
#include "command_fixture.h"

using namespace pc::dos;
using pc::dos::testing::CommandTest;

// Checks which file a typed name starts, what it receives and what the shell does with its result.
// Programs are small text files that run_test_program interprets, so the printed word tells which
// copy was found. Batch files go through the same lookup, and the tests follow their parameters,
// echo state and the points where they stop: a line that starts Windows, or another batch file
// that takes over.
TEST_F(CommandTest, ProgramsAreFoundInTheCurrentDirectoryThenOnThePath)
{
    t.put("C/TOOLS/HELLO.EXE", "PRINT tools");
    t.put("C/DOS/HELLO.COM", "PRINT dos com");
    t.put("C/DOS/HELLO.EXE", "PRINT dos exe");
    t.put("C/DOS/ONLY.EXE", "PRINT only");
    t.put("C/HELLO.EXE", "PRINT root");
    t.put("C/README.TXT", "PRINT text");
    t.put("C/JUNK.EXE", "MZ not ours");
    t.put("C/FAIL.EXE", "EXIT 7");
    // The first entry does not exist and has to be skipped, so ONLY is found in C:\DOS.
    env.set("PATH", "C:\\NOWHERE;C:\\DOS;C:\\TOOLS");
    struct Case {
        char const* line;
        char const* printed;
        int status;
    } const cases[] = {
        { "HELLO a b", "root a,b", 0 },
        { "hello.exe", "root", 0 },
        { "ONLY", "only", 0 },
        { "\\TOOLS\\HELLO  x", "tools x", 0 },
        { "C:\\DOS\\HELLO", "dos com", 0 },
        { "C:\\DOS\\HELLO.EXE \"two words\" z", "dos exe two words,z", 0 },
        { "C:\\DOS\\ONLY.COM", "Bad command or file name", 1 },
        { "README.TXT", "Bad command or file name", 1 },
        { "JUNK", "Error in EXE file", 1 },
        { "FAIL", "", 7 },
    };
    // HELLO alone takes the root's copy before PATH is tried. C:\DOS\HELLO picks the .COM over the
    // .EXE beside it, but a typed extension is not exchanged: ONLY.COM fails although ONLY.EXE
    // exists. Status 1 is the shell's own failure, 7 comes from the program.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        int status = -1;
        EXPECT_EQ(run(c.line, &status), c.printed);
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(CommandTest, ProgramRunsInACopyOfTheShellsDirectory)
{
    t.put("C/WINDOWS/CWD.EXE", "CWD");
    run("CD WINDOWS");
    // The program prints its directory and then changes to the root for itself only.
    EXPECT_EQ(run("CWD"), "C:\\WINDOWS");
    // The program changed to the root, yet the shell must still be in WINDOWS.
    EXPECT_EQ(run("CD"), "C:\\WINDOWS");
}

TEST_F(CommandTest, BatchFileRunsItsLinesWithParametersAndEcho)
{
    t.put("C/GO.BAT",
        "@ECHO OFF\r\nREM set up\r\nECHO %1 and %2 in %0\r\nSET WHERE=%PATH%;C:\\X\r\n"
        "ECHO ON\r\nECHO %WHERE% 100%%\r\n@ECHO hidden\r\n");
    t.put("C/DOS/ECHOER.EXE", "PRINT echoer");
    env.set("PATH", "C:\\DOS");
    int status = -1;
    // ECHO ON itself is not shown because echo is still off when it is read. The next line appears
    // behind the prompt with its variables filled in and "%%" reduced to "%", and '@' hides the
    // last one.
    EXPECT_EQ(run("GO one two", &status),
        "one and two in C:\\GO.BAT|C:\\>ECHO C:\\DOS;C:\\X 100%|C:\\DOS;C:\\X 100%|hidden");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(env.get("WHERE"), "C:\\DOS;C:\\X");
    // The prompt's echo state comes back after the batch file.
    EXPECT_TRUE(shell.echo());
}

TEST_F(CommandTest, BatchStopsAtTheLineThatStartsWindows)
{
    t.put("C/WINDOWS/WIN.COM", "WIN");
    // PATH is set inside the batch file, and WIN is found through it.
    t.put("C/AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\WINDOWS\r\nECHO before\r\nWIN /3\r\nECHO after\r\n");
    out.clear();
    shell.run_batch("C:\\AUTOEXEC.BAT");
    // "after" is missing because the batch ends once a program answers StartsWindows.
    EXPECT_EQ(out, std::vector<std::string> { "before" });
    EXPECT_TRUE(shell.windows_requested());
    EXPECT_EQ(shell.windows_arguments(), "/3");
}

TEST_F(CommandTest, ABatchStartedFromABatchDoesNotReturn)
{
    t.put("C/FIRST.BAT", "@ECHO OFF\r\nECHO first\r\nSECOND\r\nECHO never\r\n");
    t.put("C/SECOND.BAT", "@ECHO OFF\r\nECHO second\r\n");
    t.put("C/SELF.BAT", "@SELF\r\n");
    EXPECT_EQ(run("FIRST"), "first|second");
    // SELF restarts itself without end, so a limit has to stop it with a message.
    EXPECT_EQ(run("SELF"), "Batch file nesting too deep");
    // At the prompt "/C" is looked up as a program name; the switch is handled by
    // run_command_switch.
    EXPECT_EQ(run("/C whatever"), "Bad command or file name");
}

TEST_F(CommandTest, CommandSwitchRunsTheRestOfTheLine)
{
    t.put("C/HELLO.EXE", "PRINT hi");
    out.clear();
    // The leading blank and the lower-case letter are both accepted.
    EXPECT_EQ(shell.run_command_switch(" /c HELLO there"), 0);
    EXPECT_EQ(out, std::vector<std::string> { "hi there" });
    out.clear();
    EXPECT_EQ(shell.run_command_switch(""), 0);
    EXPECT_TRUE(out.empty());
}
