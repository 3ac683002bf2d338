// Program Manager's command language: splitting command strings, quoted and bare
// arguments, double-byte text, and what AddItem makes of its arguments.
#include "progman_fixture.h"

#include "win16/kernel/code_page.h"
#include "win16/progman/dde_commands.h"

namespace progman_test {
namespace {

    using win16::progman::parse_dde_commands;

    // Commands as "Name(arg|arg)" texts, or "bad" for a string that does not parse.
    std::vector<std::string> parsed(std::string_view text, int code_page = 1252)
    {
        // A failed parse gives no command list at all, so one flaw anywhere turns the whole string
        // into the single entry "bad". That stays distinct from an empty list, which is what an
        // empty or blank string gives. It cannot be mistaken for a command either, since a
        // command's text has at least "()" after its name.
        auto commands = parse_dde_commands(text, code_page);
        if (!commands)
            return { "bad" };
        std::vector<std::string> out;
        for (auto const& c : *commands) {
            std::string s = c.name + "(";
            // The bar goes before each argument but the first, so empty arguments show as bars
            // side by side: "My Tool,,,-1" becomes "My Tool|||-1". No arguments and one empty
            // argument both come out as "Name()", so this text cannot tell them apart.
            for (size_t i = 0; i < c.args.size(); ++i)
                s += (i ? "|" : "") + c.args[i];
            out.push_back(s + ")");
        }
        return out;
    }

    TEST(DdeCommandString, SplitsIntoCommandsAndArguments)
    {
        // The good rows show that white space around brackets, names and commas is dropped, while
        // spaces inside a bare argument stay. Quotes are removed, but what they enclose is kept as
        // it is, padding, commas and brackets included. The bad rows each break one rule: an
        // unclosed bracket, parenthesis or quote, text outside the brackets, an empty name, text
        // after a closing quote, or a bare parenthesis inside an argument.
        struct Case {
            char const* text;
            std::vector<std::string> expected;
        } const cases[] = {
            { "[CreateGroup(Windows Applications)]", { "CreateGroup(Windows Applications)" } },
            { "[CreateGroup(A)][ShowGroup(A,1)]", { "CreateGroup(A)", "ShowGroup(A|1)" } },
            { " [ CreateGroup ( A ) ]\r\n[ShowGroup( A , 1 )] ", { "CreateGroup(A)", "ShowGroup(A|1)" } },
            { "[AddItem(C:\\WIN\\X.EXE SETUP,My Tool,,,-1,-1)]",
                { "AddItem(C:\\WIN\\X.EXE SETUP|My Tool|||-1|-1)" } },
            { "[AddItem(\"X.EXE /a,b\",\"T (1) [x]\")]", { "AddItem(X.EXE /a,b|T (1) [x])" } },
            { "[AddItem(\" padded \")]", { "AddItem( padded )" } },
            { "[Reload]", { "Reload()" } },
            { "[Reload()]", { "Reload()" } },
            { "", {} },
            { "   ", {} },
            { "[CreateGroup(A)", { "bad" } },
            { "[CreateGroup(A)]junk", { "bad" } },
            { "[(A)]", { "bad" } },
            { "[CreateGroup(A]", { "bad" } },
            { "[CreateGroup(\"A)]", { "bad" } },
            { "[CreateGroup(\"A\" B)]", { "bad" } },
            { "[CreateGroup(A(B))]", { "bad" } },
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.text);
            // The whole vectors are compared, so the number and order of the commands count as
            // well as their text.
            EXPECT_EQ(parsed(c.text), c.expected);
        }
    }

    TEST(DdeCommandString, ASecondByteOfADoubleByteCharacterIsNeverPunctuation)
    {
        // U+8A2D in Big5 is B3 5D: its second byte is ']'. U+8A31 is B3 5C, a backslash.
        std::string const set_up = "\xA8\x74\xB2\xCE\xB3\x5D\xA9\x77";
        // The ']' byte falls in the middle of the title, before AddItem's closing parenthesis, and
        // the backslash byte stands right before the ')' of CreateGroup. The scan has to step over
        // both bytes of a character and pick up again at exactly the next one.
        std::string const text
            = "[AddItem(C:\\X.EXE SETUP," + set_up + ",C:\\X.EXE,0)][CreateGroup(\xB3\x5C)]";
        // The arguments come back byte for byte in the code page they arrived in; nothing is
        // converted on the way.
        EXPECT_EQ(parsed(text, 950),
            (std::vector<std::string> {
                "AddItem(C:\\X.EXE SETUP|" + set_up + "|C:\\X.EXE|0)", "CreateGroup(\xB3\x5C)" }));
        // In a single-byte code page the same bytes end the command early.
        EXPECT_EQ(parsed(text, 1252), std::vector<std::string> { "bad" });
        // A lead byte with nothing after it is a broken string.
        EXPECT_EQ(parsed("[CreateGroup(\xB3", 950), std::vector<std::string> { "bad" });
    }

    TEST_F(Progman, AddItemFillsInTitleIconAndPositionAsDocumented)
    {
        start_progman();
        // AddItem takes its arguments by place: command line, title, icon file, icon index, x, y,
        // directory, hot key, minimize flag. An empty place still counts, so the commas must stay
        // when a value is left out.
        send_commands("[CreateGroup(Tools)]"
                      "[AddItem(C:\\TOOLS\\EDIT.EXE /R,,,)]"
                      "[AddItem(NOTE.EXE,Notes,C:\\ICONS\\PAD.ICO,3,100,50,C:\\DATA,0x0,1)]");
        // The hot key must be a number: "0x0" is refused, and with it the whole string.
        EXPECT_EQ(g_status, 0);
        // This string neither creates Tools nor adds EDIT.EXE. Both are left from the string
        // before, whose commands ahead of the refused one had already taken effect, and the checks
        // on the group file below rely on that.
        send_commands(
            "[ShowGroup(Tools,1)][AddItem(NOTE.EXE,Notes,C:\\ICONS\\PAD.ICO,3,300,200,C:\\DATA,577,1)]"
            "[AddItem(CALC.EXE,Calc,,,,)][AddItem(CLOCK.EXE,Clock,,,-1,-1)]");
        // 0x8000 is the fAck bit of a DDE acknowledgement: every command in the string succeeded.
        EXPECT_EQ(g_status, 0x8000);

        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 1u);
        auto text = m_dos.get("C/WINDOWS/TOOLS.GRP");
        // With no title given, the program's base name serves: C:\TOOLS\EDIT.EXE /R becomes EDIT.
        // The icon file is the command line without its arguments, and the index is 0. The search
        // text spans several lines, so the order of the keys and the CRLF line ends are checked
        // too.
        EXPECT_NE(text.find("Command=C:\\TOOLS\\EDIT.EXE "
                            "/R\r\nTitle=EDIT\r\nIconFile=C:\\TOOLS\\EDIT.EXE\r\nIconIndex=0\r\n"
                            "Position=0 0\r\n"),
            std::string::npos);
        EXPECT_NE(
            text.find("Command=NOTE.EXE\r\nTitle=Notes\r\nIconFile=C:\\ICONS\\PAD.ICO\r\nIconIndex=3\r\n"
                      "Position=300 200\r\nDirectory=C:\\DATA\r\nHotKey=577\r\nMinimize=1\r\n"),
            std::string::npos);
        // Empty positions put an item at 0,0; -1,-1 asks for the next free cell.
        EXPECT_NE(text.find("Title=Calc\r\nIconFile=CALC.EXE\r\nIconIndex=0\r\nPosition=0 0\r\n"),
            std::string::npos);
        // EDIT and Calc both sit at 0,0 and Notes is far off at 300,200, so the next free cell is
        // the second one in the top row, 76,0.
        EXPECT_NE(text.find("Title=Clock\r\nIconFile=CLOCK.EXE\r\nIconIndex=0\r\nPosition=76 0\r\n"),
            std::string::npos);
    }

    TEST_F(Progman, AddItemGoesToTheGroupLastCreatedOrShownActive)
    {
        start_progman();
        // A lands in Two, the group created last. ShowGroup(One,1) then makes One active for B,
        // and the last ShowGroup must not take that away before C is added.
        send_commands(
            "[CreateGroup(One)][CreateGroup(Two)][AddItem(A.EXE,A)][ShowGroup(One,1)][AddItem(B.EXE,B)]"
            "[ShowGroup(Two,7)][AddItem(C.EXE,C)]");
        EXPECT_EQ(g_status, 0x8000);
        // The groups are listed in the order they were created, so index 0 is One whichever group
        // is active.
        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 2u);
        std::vector<std::string> one, two;
        for (auto const& i : groups[0].items)
            one.push_back(i.title);
        for (auto const& i : groups[1].items)
            two.push_back(i.title);
        // Showing minimised without activation (7) leaves One the active group.
        EXPECT_EQ(one, (std::vector<std::string> { "B", "C" }));
        EXPECT_EQ(two, (std::vector<std::string> { "A" }));
        EXPECT_TRUE(groups[1].minimized);
    }

    TEST_F(Progman, CreateGroupOfAnExistingNameActivatesItInsteadOfDuplicating)
    {
        start_progman();
        // Group names match without regard to case: TOOLS finds Tools and makes it active again,
        // so X goes there and not into Games.
        send_commands("[CreateGroup(Tools)][CreateGroup(Games)][CreateGroup(TOOLS)][AddItem(X.EXE,X)]");
        EXPECT_EQ(g_status, 0x8000);
        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].items.size(), 1u);
        // A duplicate would have been entered in PROGMAN.INI as a third group.
        EXPECT_EQ(ini("Groups", "Group3"), "(none)");
    }

    TEST_F(Progman, DeleteItemAndReplaceItemWorkOnTheActiveGroup)
    {
        start_progman();
        // ReplaceItem removes A and keeps its place for the next AddItem, so C must follow it
        // directly. Item titles match without regard to case, which is why "b" deletes B.
        send_commands(
            "[CreateGroup(Tools)][AddItem(A.EXE,A)][AddItem(B.EXE,B)][ReplaceItem(A)][AddItem(C.EXE,C)]"
            "[DeleteItem(b)]");
        EXPECT_EQ(g_status, 0x8000);
        auto text = m_dos.get("C/WINDOWS/TOOLS.GRP");
        EXPECT_EQ(text.find("Title=A"), std::string::npos);
        EXPECT_EQ(text.find("Title=B"), std::string::npos);
        // C took A's place.
        EXPECT_NE(
            text.find("Title=C\r\nIconFile=C.EXE\r\nIconIndex=0\r\nPosition=0 0\r\n"), std::string::npos);
        // Deleting an item that the active group does not hold is a failure, not a silent success.
        send_commands("[DeleteItem(Nothing)]");
        EXPECT_EQ(g_status, 0);
    }

    TEST_F(Progman, ChineseGroupAndItemNamesArriveIntact)
    {
        // The commands are split by the session's code page, so it has to be Big5 before they are
        // sent; the title holds a ']' as a second byte.
        win16::set_session_code_page(950);
        std::string const group = "Vistrel Q472 \xC0\xB3\xA5\xCE\xB5\x7B\xA6\xA1";
        std::string const title = "\xA8\x74\xB2\xCE\xB3\x5D\xA9\x77";
        start_progman();
        send_commands("[CreateGroup(" + group + ")][ShowGroup(" + group
            + ",1)][AddItem(C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP," + title
            + ",C:\\WINDOWS\\SYSTEM\\VQ472A.EXE,0)]");
        // The code page is put back before the first check, because a failing ASSERT leaves the
        // test at once and would skip a reset placed further down.
        win16::set_session_code_page(1252);
        EXPECT_EQ(g_status, 0x8000);
        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].name, group);
        ASSERT_EQ(groups[0].items.size(), 1u);
        EXPECT_EQ(groups[0].items[0].title, title);
        // The file name keeps the letters and digits and drops the double-byte characters.
        EXPECT_EQ(groups[0].file, "C:\\WINDOWS\\VISTRELQ.GRP");
    }

}
}
