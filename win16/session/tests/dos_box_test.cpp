// COMMAND.COM at its prompt in a DOS box: keys typed into the window reach the DOS line
// editor, the rows scroll in 80 by 25 cells, Ctrl+C ends a batch job, EXIT and Close end it.
#include "win16/session/dos_box.h"
#include "win16/session/tests/session_fixture.h"
#include "win16/user/input.h"
#include "win16/user/keyboard.h"
#include "win16/user/screen.h"

#include <algorithm>
#include <windows.h>

namespace {

class DosBoxPrompt : public ::testing::Test, public win16::testing::SessionFixture {
protected:
    void SetUp() override
    {
        put("C/WINDOWS/SYSTEM.INI", "[boot]\r\ndisplay.drv=vga.drv\r\n");
        put_program("COMMAND.COM", "COMMAND");
        win16::session::SessionOptions options;
        options.program = "C:\\WINDOWS\\COMMAND.COM";
        start_session(options);
        ASSERT_GT(session->program_code(), 32u);
        settle();
        box = FindWindow(win16::session::DosBoxClass, "COMMAND");
        ASSERT_NE(box, 0);
    }
    void TearDown() override
    {
        if (session)
            session->close();
    }

    void settle() { win16::user::run_until_settled(); }
    void type(std::string_view text)
    {
        for (char c : text) {
            win16::user::type_character(std::string_view(&c, 1));
            settle();
        }
    }
    void key(char const* name)
    {
        auto combo = win16::user::parse_key_combo(name);
        ASSERT_TRUE(combo) << name;
        win16::user::press_keys(*combo);
        settle();
    }
    std::vector<std::string> rows() const { return win16::session::dos_box_lines(box); }
    std::string last_row() const
    {
        auto r = rows();
        return r.empty() ? std::string("(no rows)") : r.back();
    }
    bool shows(std::string const& row) const
    {
        auto r = rows();
        return std::find(r.begin(), r.end(), row) != r.end();
    }
    bool logged(std::string const& line) const
    {
        return std::find(events.lines.begin(), events.lines.end(), line) != events.lines.end();
    }

    HWND box = 0;
};

TEST_F(DosBoxPrompt, TypedLinesRunWithTheDosEditingKeysAndExitClosesTheBox)
{
    EXPECT_EQ(last_row(), "C:\\>");
    EXPECT_EQ(GetFocus(), box);
    type("ECHO hello");
    EXPECT_EQ(last_row(), "C:\\>ECHO hello");
    key("ENTER");
    EXPECT_TRUE(shows("C:\\>ECHO hello"));
    EXPECT_TRUE(shows("hello"));
    EXPECT_EQ(last_row(), "C:\\>");

    // F3 brings the last line back; Backspace, Left, Insert and Esc edit it as DOS does.
    key("F3");
    EXPECT_EQ(last_row(), "C:\\>ECHO hello");
    for (int i = 0; i < 5; ++i)
        key("BACKSPACE");
    type("there");
    key("HOME");
    key("RIGHT");
    key("INSERT");
    type("@");
    EXPECT_EQ(last_row(), "C:\\>E@CHO there");
    key("ESC");
    EXPECT_EQ(last_row(), "C:\\>");
    key("F3");
    key("LEFT");
    key("LEFT");
    key("LEFT");
    key("LEFT");
    key("LEFT");
    type("w");
    key("ENTER");
    EXPECT_TRUE(shows("wello"));

    // Output scrolls: the screen never holds more than 25 rows of 80 columns.
    for (int i = 0; i < 14; ++i) {
        type("ECHO line " + std::to_string(i));
        key("ENTER");
    }
    auto r = rows();
    EXPECT_EQ(r.size(), 25u);
    EXPECT_EQ(r.back(), "C:\\>");
    EXPECT_TRUE(shows("line 13"));
    EXPECT_FALSE(shows("hello"));
    type("ECHO " + std::string(90, 'x'));
    key("ENTER");
    EXPECT_TRUE(shows(std::string(80, 'x')));
    EXPECT_TRUE(shows(std::string(10, 'x')));

    type("EXIT");
    key("ENTER");
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(logged("task: end COMMAND 0"));
}

TEST_F(DosBoxPrompt, CtrlCAtAPausedBatchAsksToTerminateIt)
{
    put("C/PAUSED.BAT", "@ECHO OFF\r\nECHO before\r\nPAUSE\r\nECHO after\r\n");
    struct Case {
        char const* answer;
        bool goes_on;
    } const cases[] = { { "y", false }, { "n", true } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.answer);
        type("PAUSED");
        key("ENTER");
        EXPECT_EQ(last_row(), "Press any key to continue . . .");
        key("CTRL+C");
        EXPECT_TRUE(shows("Press any key to continue . . .^C"));
        EXPECT_EQ(last_row(), "Terminate batch job (Y/N)?");
        // Other keys are not an answer.
        type("x");
        EXPECT_EQ(last_row(), "Terminate batch job (Y/N)?");
        type(c.answer);
        EXPECT_TRUE(shows(std::string("Terminate batch job (Y/N)?") + static_cast<char>(std::toupper(*c.answer))));
        EXPECT_EQ(shows("after"), c.goes_on);
        EXPECT_EQ(last_row(), "C:\\>");
    }
    // Ctrl+Break does the same.
    type("PAUSED");
    key("ENTER");
    key("CTRL+PAUSE");
    EXPECT_EQ(last_row(), "Terminate batch job (Y/N)?");
    type("y");
    EXPECT_EQ(last_row(), "C:\\>");
}

TEST_F(DosBoxPrompt, ClosingTheWindowDropsTheTypedLineAndEndsCommandCom)
{
    type("ECHO never");
    PostMessage(box, WM_CLOSE, 0, 0);
    settle();
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(logged("task: end COMMAND 0"));
    EXPECT_FALSE(logged("dos: never"));
}

// The box is 80 by 25 cells of the OEM font, light text on black from the client's corner.
TEST_F(DosBoxPrompt, TheScreenIsAGridOfEightyByTwentyFiveCells)
{
    HDC dc = GetDC(box);
    SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
    TEXTMETRIC tm {};
    GetTextMetrics(dc, &tm);
    ReleaseDC(box, dc);
    RECT client;
    GetClientRect(box, &client);
    EXPECT_EQ(client.right, 80 * tm.tmAveCharWidth);
    EXPECT_EQ(client.bottom, 25 * tm.tmHeight);
    POINT origin { 0, 0 };
    ClientToScreen(box, &origin);
    // All 80 columns are on the screen, even where the frame is not.
    EXPECT_GE(origin.x, 0);
    EXPECT_LE(origin.x + client.right, GetSystemMetrics(SM_CXSCREEN));

    type(std::string(86, 'M'));
    auto& screen = win16::user::screen();
    auto lit_in_cell = [&](int row, int column) {
        for (int y = 0; y < tm.tmHeight - 2; ++y)
            for (int x = 0; x < tm.tmAveCharWidth; ++x)
                if (screen.pixel(origin.x + column * tm.tmAveCharWidth + x, origin.y + row * tm.tmHeight + y) != 0)
                    return true;
        return false;
    };
    // The prompt "C:\>" and the M's fill the first row to its last cell; the cursor
    // stands in that last cell (the row is 90 characters: 80 and 10).
    EXPECT_TRUE(lit_in_cell(0, 0));
    EXPECT_TRUE(lit_in_cell(0, 79));
    EXPECT_TRUE(lit_in_cell(1, 0));
    EXPECT_TRUE(lit_in_cell(1, 9));
    EXPECT_FALSE(lit_in_cell(1, 10));
    // The cursor: the bottom two scan lines of the cell after the text.
    auto cursor_lit = [&](int row, int column) {
        return screen.pixel(origin.x + column * tm.tmAveCharWidth + 1, origin.y + (row + 1) * tm.tmHeight - 1) != 0;
    };
    EXPECT_TRUE(cursor_lit(1, 10));
    EXPECT_FALSE(cursor_lit(1, 11));
    EXPECT_FALSE(lit_in_cell(24, 0));
}

}
