// The batch language of COMMAND.COM: IF, GOTO, CALL, FOR, SHIFT, ECHO. and @, on small
// files and on AUTOEXEC.BAT files of the kind people had, and the bound that ends a batch
// file that would never end.
#include "command_fixture.h"

using namespace pc::dos;
using pc::dos::testing::CommandTest;
using pc::dos::testing::TypedKeys;

namespace {

class Batch : public CommandTest {
protected:
    void SetUp() override
    {
        t.put("C/DOS/OK.EXE", "EXIT 0");
        t.put("C/DOS/FAIL.EXE", "EXIT 3");
        t.put("C/DOS/SAY.EXE", "PRINT say");
        t.put("C/WINDOWS/WIN.COM", "WIN");
        env.set("PATH", "C:\\DOS;C:\\WINDOWS");
    }
    // Runs the text as C:\T.BAT with ECHO OFF in front and gives what it printed.
    std::string batch(std::string const& body, std::string const& arguments = "")
    {
        t.put("C/T.BAT", "@ECHO OFF\r\n" + body);
        return run("T" + (arguments.empty() ? "" : " " + arguments));
    }
};

}

TEST_F(Batch, IfTestsFilesErrorlevelsAndStrings)
{
    t.put("C/MOUSE/MOUSE.COM", "PRINT mouse");
    struct Case {
        char const* body;
        char const* arguments;
        char const* printed;
    } const cases[] = {
        { "IF EXIST C:\\MOUSE\\MOUSE.COM ECHO yes\r\nIF EXIST C:\\MOUSE\\NONE.COM ECHO no\r\n", "", "yes" },
        { "IF NOT EXIST C:\\NONE.SYS ECHO missing\r\n", "", "missing" },
        { "IF EXIST C:\\MOUSE\\*.COM ECHO pattern\r\n", "", "pattern" },
        { "IF EXIST C:\\MOUSE\\NUL ECHO dir\r\nIF EXIST C:\\NODIR\\NUL ECHO nodir\r\n", "", "dir" },
        { "FAIL\r\nIF ERRORLEVEL 3 ECHO three\r\nIF ERRORLEVEL 4 ECHO four\r\nIF NOT ERRORLEVEL 4 ECHO "
          "below\r\n",
            "", "three|below" },
        { "OK\r\nIF ERRORLEVEL 1 ECHO failed\r\nIF ERRORLEVEL 0 ECHO always\r\n", "", "always" },
        // Without quotes an empty parameter leaves "IF ==x", which DOS does not take.
        { "IF \"%1\"==\"\" ECHO none\r\nIF %1==x ECHO is x\r\n", "", "none|Syntax error" },
        { "IF %1==x ECHO is x\r\nIF NOT %1==X ECHO case counts\r\nIF %1 == x ECHO spaced\r\n", "x",
            "is x|case counts|spaced" },
        { "IF EXIST\r\nIF ERRORLEVEL x ECHO a\r\nIF a== ECHO b\r\nIF a==a\r\n", "",
            "Syntax error|Syntax error|Syntax error" },
        // The command of an IF is any command, a program or another IF.
        { "IF EXIST C:\\DOS\\SAY.EXE IF NOT EXIST C:\\X SAY nested\r\n", "", "say nested" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(batch(c.body, c.arguments), c.printed);
    }
}

TEST_F(Batch, GotoJumpsToLabelsAndAMissingOneEndsTheFile)
{
    struct Case {
        char const* body;
        char const* printed;
    } const cases[] = {
        { "GOTO skip\r\nECHO skipped\r\n:skip\r\nECHO after\r\n", "after" },
        { "GOTO :END\r\nECHO skipped\r\n:end\r\n", "" },
        // Labels count to eight characters.
        { "GOTO LABEL12345\r\n:LABEL123\r\nECHO eight\r\n", "eight" },
        { "SET N=\r\n:again\r\nIF \"%N%\"==\"xxx\" GOTO done\r\nSET N=%N%x\r\nGOTO again\r\n:done\r\nECHO "
          "%N%\r\n",
            "xxx" },
        { "GOTO nowhere\r\nECHO never\r\n", "Label not found" },
        { "ECHO top\r\nGOTO\r\n", "top|Label not found" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(batch(c.body), c.printed);
    }
}

TEST_F(Batch, CallReturnsForShiftAndEchoForms)
{
    t.put("C/SUB.BAT", "@ECHO OFF\r\nECHO sub %1\r\n");
    t.put("C/SELF.BAT", "@CALL SELF\r\n");
    t.put("C/A/ONE.BAT", "");
    t.put("C/A/TWO.BAT", "");
    t.put("C/A/NOTE.TXT", "");
    struct Case {
        char const* body;
        char const* arguments;
        char const* printed;
    } const cases[] = {
        { "CALL SUB first\r\nCALL C:\\SUB.BAT second\r\nECHO back\r\n", "", "sub first|sub second|back" },
        { "CALL SAY called\r\nCALL\r\nCALL NOTHING\r\n", "", "say called|Bad command or file name" },
        { "CALL SELF\r\nECHO still here\r\n", "", "Batch file nesting too deep|still here" },
        { "FOR %%F IN (C:\\A\\*.BAT) DO ECHO %%F\r\n", "", "C:\\A\\ONE.BAT|C:\\A\\TWO.BAT" },
        { "FOR %%x IN (a,b;c d) DO ECHO [%%x]\r\n", "", "[a]|[b]|[c]|[d]" },
        { "FOR %%F IN (C:\\A\\*.XYZ) DO ECHO %%F\r\nECHO none\r\n", "", "none" },
        { "FOR %%F IN (x) DO FOR %%G IN (y) DO ECHO z\r\nFOR %%F (x) DO ECHO z\r\n", "",
            "FOR cannot be nested|Syntax error" },
        { ":loop\r\nIF \"%1\"==\"\" GOTO end\r\nECHO %1\r\nSHIFT\r\nGOTO loop\r\n:end\r\n",
            "a b c d e f g h i j k", "a|b|c|d|e|f|g|h|i|j|k" },
        { "ECHO.\r\nECHO.dot\r\nECHO 100%%\r\nECHO %%1 is %1\r\n", "x", "|dot|100%|%1 is x" },
        { "ECHO ON\r\nECHO shown\r\n@ECHO hidden\r\n", "", "C:\\>ECHO shown|shown|hidden" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(batch(c.body, c.arguments), c.printed);
    }
}

TEST_F(Batch, ForAtThePromptTakesOnePercentSign)
{
    t.put("C/A/ONE.BAT", "");
    EXPECT_EQ(run("FOR %F IN (A\\*.BAT) DO ECHO %F"), "A\\ONE.BAT");
}

TEST_F(Batch, WindowsStartsFromACalledFileOrAnIfAndNothingRunsAfter)
{
    t.put("C/NET.BAT", "@ECHO OFF\r\nECHO net\r\nWIN /S\r\nECHO net after\r\n");
    for (char const* body :
        { "CALL C:\\NET.BAT\r\nECHO after\r\n", "IF EXIST C:\\WINDOWS\\WIN.COM WIN /S\r\nECHO after\r\n",
            "FOR %%W IN (WIN) DO %%W /S\r\nECHO after\r\n" }) {
        SCOPED_TRACE(body);
        CommandInterpreter fresh(
            t.dos, env, DosProcess {},
            [this](std::string const&, std::span<std::uint8_t const> image,
                std::vector<std::string> const& argv, DosPrint const& print) {
                return pc::dos::testing::run_test_program(t.dos, image, argv, print);
            },
            [this](std::string_view line) { out.emplace_back(line); });
        t.put("C/T.BAT", std::string("@ECHO OFF\r\n") + body);
        out.clear();
        fresh.run_batch("C:\\T.BAT");
        EXPECT_TRUE(fresh.windows_requested());
        EXPECT_EQ(fresh.windows_arguments(), "/S");
        for (auto const& line : out)
            EXPECT_EQ(line.find("after"), std::string::npos) << line;
    }
}

TEST_F(Batch, AGotoLoopEndsAtTheVirtualTimeBoundNamingItsLine)
{
    t.put("C/AUTOEXEC.BAT", "@ECHO OFF\r\nECHO once\r\n:top\r\nGOTO top\r\n");
    out.clear();
    shell.run_batch("C:\\AUTOEXEC.BAT");
    ASSERT_TRUE(shell.bound_stop().has_value());
    EXPECT_EQ(shell.bound_stop()->file, "C:\\AUTOEXEC.BAT");
    EXPECT_TRUE(shell.bound_stop()->line == 3 || shell.bound_stop()->line == 4) << shell.bound_stop()->line;
    EXPECT_EQ(out, std::vector<std::string> { "once" });
    // The next batch run starts with a bound of its own.
    t.put("C/OK.BAT", "@ECHO done\r\n");
    EXPECT_EQ(run("OK"), "done");
    EXPECT_FALSE(shell.bound_stop().has_value());
}

TEST_F(Batch, CtrlCAsksToTerminateTheBatchJob)
{
    t.put("C/LONG.BAT", "@ECHO OFF\r\nECHO one\r\nCALL SUB\r\nECHO three\r\n");
    t.put("C/SUB.BAT", "@ECHO OFF\r\nECHO two\r\nECHO two more\r\n");
    struct Case {
        char const* keys; // typed at the prompt; {BREAK} lands before the batch's next line
        char const* printed;
    } const cases[] = {
        { "LONG\n{BREAK}y", "C:\\>LONG|^C|Terminate batch job (Y/N)?Y" },
        { "LONG\n{BREAK}xn", "C:\\>LONG|^C|Terminate batch job (Y/N)?N|one|two|two more|three" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.keys);
        TypedKeys keys(c.keys);
        out.clear();
        shell.run_interactive(keys);
        EXPECT_EQ(printed(), std::string(c.printed) + "|");
    }
}

// Ctrl+C pressed while PAUSE waits answers it and asks about the job as the next line starts.
TEST_F(Batch, CtrlCAtAPauseAsksToTerminateTheBatchJob)
{
    t.put("C/PAUSED.BAT", "@ECHO OFF\r\nECHO before\r\nPAUSE\r\nECHO after\r\n");
    t.put("C/OUTER.BAT", "@ECHO OFF\r\nCALL PAUSED\r\nECHO outer\r\n");
    // The keys come while a key is awaited, never between two batch lines.
    struct WaitedKeys : TypedKeys {
        using TypedKeys::TypedKeys;
        bool take_break() override { return false; }
        // The row on the screen each time a key is awaited.
        std::optional<DosKey> read_key() override
        {
            rows.push_back(last_row);
            return TypedKeys::read_key();
        }
        std::vector<std::string> rows;
    };
    struct Case {
        char const* keys;
        char const* printed;
    } const cases[] = {
        { "PAUSED\n{BREAK}y", "C:\\>PAUSED|before|Press any key to continue . . .^C|Terminate batch job (Y/N)?Y" },
        { "PAUSED\n{BREAK}n", "C:\\>PAUSED|before|Press any key to continue . . .^C|Terminate batch job (Y/N)?N|after" },
        { "PAUSED\n ", "C:\\>PAUSED|before|Press any key to continue . . .|after" },
        // From a CALLed file the question comes in the caller, and Y ends both.
        { "OUTER\n{BREAK}y", "C:\\>OUTER|before|Press any key to continue . . .^C|Terminate batch job (Y/N)?Y" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.keys);
        WaitedKeys keys(c.keys);
        out.clear();
        shell.run_interactive(keys);
        EXPECT_EQ(printed(), std::string(c.printed) + "|");
        // Each question stands on the screen's last row while its key is awaited.
        auto asked = [&](char const* row) { return std::count(keys.rows.begin(), keys.rows.end(), row); };
        EXPECT_EQ(asked("Press any key to continue . . ."), 1);
        EXPECT_EQ(asked("Terminate batch job (Y/N)?"), std::string_view(c.keys).find("{BREAK}") != std::string_view::npos);
    }
}

// AUTOEXEC.BAT files of the early nineties, as people wrote them.
TEST_F(Batch, PeriodAutoexecFilesRunToTheirEnd)
{
    t.put("C/MOUSE/MOUSE.COM", "PRINT Mouse driver installed");
    t.put("C/NET/NET.EXE", "PRINT net");
    t.put("C/NET/STARTNET.BAT",
        "@ECHO OFF\r\nC:\\NET\\NET START %1\r\nIF ERRORLEVEL 1 GOTO fail\r\nGOTO end\r\n"
        ":fail\r\nECHO Network did not start\r\n:end\r\n");
    t.put("C/BAT/A.BAT", "");
    t.put("C/BAT/B.BAT", "");
    t.put("C/AUTOEXEC.BAT",
        "@ECHO OFF\r\n"
        "PROMPT $P$G\r\n"
        "PATH C:\\DOS;C:\\WINDOWS;C:\\BAT\r\n"
        "SET TEMP=C:\\TEMP\r\n"
        "IF NOT EXIST C:\\TEMP\\NUL MD C:\\TEMP\r\n"
        "IF EXIST C:\\MOUSE\\MOUSE.COM C:\\MOUSE\\MOUSE.COM\r\n"
        "CALL C:\\NET\\STARTNET.BAT WORKGROUP\r\n"
        "FOR %%B IN (C:\\BAT\\*.BAT) DO ECHO Batch file %%B\r\n"
        "ECHO.\r\n"
        "ECHO 1. Windows\r\n"
        "ECHO 2. DOS prompt\r\n"
        "IF \"%MENU%\"==\"2\" GOTO dos\r\n"
        ":win\r\n"
        "WIN\r\n"
        "GOTO end\r\n"
        ":dos\r\n"
        "ECHO Type WIN to start Windows.\r\n"
        ":end\r\n");
    // With the menu set to the prompt the file goes past WIN to its end.
    env.set("MENU", "2");
    EXPECT_EQ(run("C:\\AUTOEXEC"),
        "Mouse driver installed|net START,WORKGROUP|Batch file C:\\BAT\\A.BAT|"
        "Batch file C:\\BAT\\B.BAT||1. Windows|2. DOS prompt|Type WIN to start Windows.");
    EXPECT_FALSE(shell.windows_requested());

    // Without it, the file starts Windows where its WIN line stands.
    env.set("MENU", "");
    out.clear();
    shell.run_batch("C:\\AUTOEXEC.BAT");
    EXPECT_EQ(printed(),
        "Mouse driver installed|net START,WORKGROUP|Batch file C:\\BAT\\A.BAT|Batch file C:\\BAT\\B.BAT||"
        "1. Windows|2. DOS prompt");
    EXPECT_TRUE(shell.windows_requested());
    EXPECT_TRUE(t.exists("C/TEMP"));
    EXPECT_EQ(env.get("TEMP"), "C:\\TEMP");
}
