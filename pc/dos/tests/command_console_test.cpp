// COMMAND.COM at the console: VER, VOL, DATE and TIME over the virtual clock, PAUSE, RD,
// REN and ATTRIB, the DOS line editor's keys, and the interactive prompt.
#include "command_fixture.h"

using namespace pc::dos;
using pc::dos::testing::CommandTest;
using pc::dos::testing::TypedKeys;

// Compares what the shell prints and the state it leaves behind, at three levels. A table of
// built-in lines runs through run(), which calls the shell directly and joins the printed lines
// with '|'. The line editor is then driven key by key without a shell. Last, run_interactive reads
// a TypedKeys stream, so prompt, echoed typing, command output and waiting commands share one
// sequence of keys.
TEST_F(CommandTest, ConsoleBuiltinsAnswerAsDosDoes)
{
    // KEEP.TXT makes OLD a directory with something in it, which RD has to refuse; EMPTY is the
    // one it may remove.
    t.put("C/OLD/KEEP.TXT", "k");
    std::filesystem::create_directories(t.c() / "EMPTY");
    t.put("C/A.TXT", "a");
    t.put("C/B.TXT", "b");
    struct Case {
        char const* line;
        char const* printed;
    } const cases[] = {
        { "VER", "|MS-DOS Version 6.22|" },
        { "VOL", "| Volume in drive C has no label|" },
        { "VOL A:", "Not ready reading drive A" },
        { "VOL Q:", "Invalid drive" },
        // The machine starts at 8 o'clock on Monday, 6 April 1992.
        { "DATE", "Current date is Mon 04-06-1992|Enter new date (mm-dd-yy): " },
        { "TIME", "Current time is  8:00:00.00a|Enter new time: " },
        { "DATE 12-31-93", "" },
        { "DATE", "Current date is Fri 12-31-1993|Enter new date (mm-dd-yy): " },
        { "DATE 2-30-1994", "Invalid date" },
        { "DATE 1-1-2000", "" },
        { "DATE", "Current date is Sat 01-01-2000|Enter new date (mm-dd-yy): " },
        { "TIME 13:45", "" },
        { "TIME", "Current time is  1:45:00.00p|Enter new time: " },
        { "TIME 9:05:07.50a", "" },
        { "TIME", "Current time is  9:05:07.50a|Enter new time: " },
        { "TIME 25:00", "Invalid time" },
        { "PAUSE", "Press any key to continue . . ." },
        { "RD OLD", "Invalid path, not directory,|or directory not empty" },
        { "RD NOWHERE", "Invalid path, not directory,|or directory not empty" },
        { "RD EMPTY", "" },
        { "REN A.TXT C.TXT", "" },
        { "REN C.TXT B.TXT", "Duplicate file name or file not found" },
        { "REN NONE.TXT D.TXT", "File not found" },
        { "REN *.TXT *.DOC", "" },
        { "REN B.DOC OLD\\B.TXT", "Invalid parameter" },
        { "ATTRIB +R +H C.DOC", "" },
        { "ATTRIB C.DOC", "A   HR     C:\\C.DOC" },
        { "ATTRIB -R -H -A *.DOC", "" },
        { "ATTRIB", "           C:\\B.DOC|           C:\\C.DOC" },
        { "ATTRIB +X C.DOC", "Invalid switch - +X" },
        { "ATTRIB NONE.TXT", "File not found - NONE.TXT" },
        { "ATTRIB *D\\", "Path not found - *D\\" },
    };
    // The rows share one shell, clock and drive, so their order matters: a DATE or TIME row with
    // an argument sets what the next bare one prints, and ATTRIB sees the names the REN rows left.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        // A '|' at either end of the expected text stands for an empty line, so VER prints a blank
        // line, the version and another blank line.
        EXPECT_EQ(run(c.line), c.printed);
    }
    EXPECT_FALSE(t.exists("C/EMPTY"));
    EXPECT_TRUE(t.exists("C/OLD/KEEP.TXT"));
    // A.TXT became C.TXT and then C.DOC, so the byte "a" has to turn up here; the refused renames
    // in between must not have touched it.
    EXPECT_EQ(t.get("C/C.DOC"), "a");
    EXPECT_EQ(t.get("C/B.DOC"), "b");
}

TEST(LineEditor, KeysEditAsAtTheDosPrompt)
{
    struct Case {
        char const* keys;
        char const* text;
    } const cases[] = {
        { "DIR\n", "DIR" },
        { "DIRX{BS}\n", "DIR" },
        { "DR{LEFT}I\n", "DI" }, // overtype is the start mode
        { "DR{LEFT}{INS}I\n", "DIR" },
        { "DIR{HOME}X{END}Y\n", "XIRY" },
        { "WRONG{ESC}VER\n", "VER" },
        { "{BS}{LEFT}{DEL}ok\n", "ok" },
        { "ABC{HOME}{DEL}\n", "BC" },
        // F3 and F1 copy from the line entered before (here "TYPE A.TXT").
        { "{F3}\n", "TYPE A.TXT" },
        { "DIR{F3}\n", "DIRE A.TXT" }, // from the template's fourth character on
        { "{F1}{F1}{F1}{F1}\n", "TYPE" },
        { "TY{RIGHT}{RIGHT}\n", "TYPE" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.keys);
        // A fresh editor for each row keeps insert mode and the remembered line from reaching the
        // next row.
        LineEditor editor;
        // The template comes from a line entered first.
        TypedKeys first("TYPE A.TXT\n");
        editor.start();
        // The stream ends after Enter, so read_key gives nullopt and the loop stops with "TYPE
        // A.TXT" entered.
        while (auto k = first.read_key())
            editor.key(*k);
        // The second start begins an empty line but keeps the entered one as template. In
        // "DIR{F3}" three characters are typed, so F3 adds the template from index 3, "E A.TXT".
        editor.start();
        TypedKeys keys(c.keys);
        LineEditor::Result result = LineEditor::Result::Editing;
        while (result == LineEditor::Result::Editing) {
            auto k = keys.read_key();
            // A row whose keys run out before Enter ends the test here, before the empty optional
            // is dereferenced.
            ASSERT_TRUE(k.has_value());
            result = editor.key(*k);
        }
        EXPECT_EQ(result, LineEditor::Result::Done);
        EXPECT_EQ(editor.text(), c.text);
    }
}

TEST(LineEditor, LineStopsAtItsLongestAndBreakCancels)
{
    LineEditor editor;
    editor.start();
    // 200 keys are more than the line takes; the surplus ones must leave the text at MaxLength.
    for (int i = 0; i < 200; ++i)
        editor.key({ DosKey::Kind::Char, 'x' });
    EXPECT_EQ(editor.text().size(), LineEditor::MaxLength);
    EXPECT_EQ(editor.key({ DosKey::Kind::Break, 0 }), LineEditor::Result::Cancelled);
    // After a cancelled line, start has to clear the text, or the next prompt would open with the
    // 'x' characters.
    editor.start();
    EXPECT_EQ(editor.text(), "");
}

TEST_F(CommandTest, InteractivePromptRunsTypedLinesUntilExit)
{
    t.put("C/WINDOWS/WIN.INI", "x");
    t.put("C/DOS/HELLO.EXE", "PRINT hello");
    env.set("PATH", "C:\\DOS");
    env.set("PROMPT", "[$P]$G");
    // Four {BS} take back "typo" before "fixed" is typed. {BREAK} drops the line "ask", shown as
    // "ask^C", and a new prompt follows that reads EXIT.
    TypedKeys keys(
        "CD WINDOWS\nECHO typo{BS}{BS}{BS}{BS}fixed\nHELLO world\nPAUSE\n ask{BREAK}EXIT\nECHO never\n");
    out.clear();
    int status = shell.run_interactive(keys);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed(),
        "[C:\\]>CD WINDOWS||[C:\\WINDOWS]>ECHO fixed|fixed||[C:\\WINDOWS]>HELLO world|hello world||"
        "[C:\\WINDOWS]>PAUSE|Press any key to continue . . .||[C:\\WINDOWS]>ask^C||[C:\\WINDOWS]>EXIT");
    // PAUSE took one key (the blank of " ask"), EXIT left "ECHO never" untyped.
    EXPECT_GT(keys.left(), 0u);
    EXPECT_EQ(shell.process().directory('C'), "WINDOWS");
}

TEST_F(CommandTest, InteractivePromptShowsTheRowBeingTyped)
{
    // There is no Enter, so run_interactive returns when the keys run out, and the last show_edit
    // call stays recorded.
    TypedKeys keys("AB{LEFT}");
    shell.run_interactive(keys);
    EXPECT_EQ(keys.last_row, "C:\\>AB");
    // The cursor counts from the start of the row, prompt included: four columns for "C:\>", two
    // for "AB", one back for {LEFT}, which gives 5.
    EXPECT_EQ(keys.last_cursor, 5u);
}
