// COMMAND.COM's built-in commands that change no files: ECHO, REM, PATH, SET, CD, MD and
// drive changes, and a line it cannot run.
#include "command_fixture.h"

using namespace pc::dos;
using pc::dos::testing::CommandTest;

// The rows run in order in one interpreter and build on each other: "ECHO is off" needs the @ECHO
// OFF before it, and each bare CD shows where the last change led. Moving a row changes what later
// ones print.
TEST_F(CommandTest, BuiltinsPrintAndSetAsDosDoes)
{
    // Putting the file also makes the directories that the CD rows enter.
    t.put("C/WINDOWS/SYSTEM/X.DRV", "x");
    struct Case {
        char const* line;
        char const* printed;
        // A built-in that prints an error still gives 0 in these rows; only a command that is not
        // found gives 1.
        int status;
    } const cases[] = {
        { "ECHO hello  world", "hello  world", 0 },
        { "echo.", "", 0 },
        { "ECHO", "ECHO is on", 0 },
        { "@ECHO OFF", "", 0 },
        { "ECHO", "ECHO is off", 0 },
        { "ECHO on", "", 0 },
        { "REM nothing here", "", 0 },
        { "PATH", "No Path", 0 },
        { "path c:\\windows;C:\\DOS", "", 0 },
        { "PATH", "PATH=C:\\WINDOWS;C:\\DOS", 0 },
        { "PATH ;", "", 0 },
        { "PATH", "No Path", 0 },
        { "set temp=C:\\Tmp", "", 0 },
        { "SET", "TEMP=C:\\Tmp", 0 },
        { "SET TEMP=", "", 0 },
        { "SET", "", 0 },
        { "SET NOEQUALS", "Syntax error", 0 },
        { "CD", "C:\\", 0 },
        { "cd windows\\system", "", 0 },
        { "CD", "C:\\WINDOWS\\SYSTEM", 0 },
        { "CD..", "", 0 },
        { "CD", "C:\\WINDOWS", 0 },
        { "CD \\NOWHERE", "Invalid directory", 0 },
        { "CD", "C:\\WINDOWS", 0 },
        { "MD new", "", 0 },
        { "MD NEW", "Unable to create directory", 0 },
        { "CD\\", "", 0 },
        { "Q:", "Invalid drive", 0 },
        { "A:", "Not ready reading drive A", 0 },
        { "FROBNICATE /X", "Bad command or file name", 1 },
        { "ECHOES", "Bad command or file name", 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts at a value no row expects, so a run that sets no status fails the check.
        int status = -1;
        EXPECT_EQ(run(c.line, &status), c.printed);
        EXPECT_EQ(status, c.status);
    }
    // MD ran while C:\WINDOWS was current, so the relative name "new" landed there, in capitals.
    EXPECT_TRUE(t.exists("C/WINDOWS/NEW"));
}

TEST_F(CommandTest, EachInterpreterKeepsItsOwnCurrentDirectory)
{
    t.put("C/WINDOWS/WIN.INI", "x");
    run("CD WINDOWS");
    // The process keeps the path without drive or leading backslash, whereas current_directory
    // below gives the full form.
    EXPECT_EQ(shell.process().directory('C'), "WINDOWS");
    // The DOS prompt's own process is not the interpreter's.
    std::string prompt_dir;
    t.dos.current_directory('C', prompt_dir);
    EXPECT_EQ(prompt_dir, "C:\\");
}

// An empty PROMPT acts like $P$G. The last row covers the codes for characters: $Q is =, $B is |,
// $L is < and $$ a single dollar sign.
TEST_F(CommandTest, PromptFollowsThePromptVariable)
{
    t.put("C/WINDOWS/WIN.INI", "x");
    run("CD WINDOWS");
    struct Case {
        char const* spec;
        char const* shown;
    } const cases[] = {
        { "", "C:\\WINDOWS>" },
        { "$P$G", "C:\\WINDOWS>" },
        { "$N$G", "C>" },
        { "[$Q$B$L$$]", "[=|<$]" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.spec);
        env.set("PROMPT", c.spec);
        EXPECT_EQ(shell.prompt(), c.shown);
    }
}

// Only the first word after SHELL= counts, in capitals, with blanks and letter case around the key
// ignored. SHELLX must not match, and without a SHELL line COMSPEC falls back to C:\COMMAND.COM.
TEST(CommandEnvironment, PowerOnBlockTakesComspecFromTheShellLine)
{
    struct Case {
        char const* config;
        char const* comspec;
    } const cases[] = {
        { "FILES=40\r\nSHELL=C:\\DOS\\COMMAND.COM C:\\DOS\\ /P\r\n", "C:\\DOS\\COMMAND.COM" },
        { "  shell = c:\\command.com\r\n", "C:\\COMMAND.COM" },
        { "FILES=40\r\n", "C:\\COMMAND.COM" },
        { "SHELLX=C:\\OTHER.COM\r\n", "C:\\COMMAND.COM" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.config);
        auto env = DosEnvironment::at_power_on(c.config);
        EXPECT_EQ(env.get("comspec"), c.comspec);
        // COMSPEC is the one variable at power-on, so no PATH is set yet.
        EXPECT_EQ(env.entries().size(), 1u);
    }
}

TEST(CommandEnvironment, SurvivesStateFileWithRemovalsKept)
{
    pc::Ini state;
    DosEnvironment env;
    env.set("PATH", "C:\\WINDOWS;;C:\\DOS");
    env.set("TEMP", "C:\\TEMP");
    env.save(state);
    env.set("TEMP", "");
    // The second save goes into the same state, which still holds TEMP from the first; it has to
    // take the entry out, not just skip it.
    env.save(state);
    DosEnvironment back;
    // Passing through text checks that the values survive the file format, semicolons included.
    back.load(pc::Ini::parse(state.to_string()));
    EXPECT_EQ(back.get("PATH"), "C:\\WINDOWS;;C:\\DOS");
    EXPECT_FALSE(back.has("TEMP"));
    // The empty part between the two semicolons stays in the stored value but is dropped from the
    // list of directories.
    EXPECT_EQ(back.path_directories(), (std::vector<std::string> { "C:\\WINDOWS", "C:\\DOS" }));
}
