// The menu bar by mouse and keyboard: a plain bar item's WM_COMMAND(id, 0) after
// WM_INITMENU, Alt or F10 then arrows and Enter, Alt+mnemonic, Esc, and the highlight.
#include "menu_fixture.h"

namespace {

using namespace menu_test;
using win16::user::key_event;

// Clears the top byte so that the value can be compared with what rgb() returns.
std::uint32_t pixel(POINT p) { return win16::user::screen().pixel(p.x, p.y) & 0xFFFFFF; }
// A COLORREF has red in its lowest byte and the screen has blue there, so the bytes change places:
// dark blue, 0x800000 as a COLORREF, becomes 0x000080.
std::uint32_t rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class MenuBar : public MenuSession { };

TEST_F(MenuBar, AClickOnAPlainItemSendsItsCommandAfterInitMenu)
{
    // The index is the position in the bar, which does not follow the ids: item 0 has id 200 and
    // item 1 has id 100.
    struct Row {
        int index;
        char const* command;
    } rows[] = { { 0, "command 200 0" }, { 1, "command 100 0" } };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.command);
        g_menu_trace.clear();
        click(bar_item(r.index));
        // Characters 8 to 10 of "command 200 0" are the id, so the expected selection line is
        // "select 200".
        EXPECT_EQ(g_menu_trace,
            (std::vector<std::string> {
                "init bar", "select " + std::string(r.command).substr(8, 3), "select end", r.command }));
        // An open menu holds the mouse capture, so 0 shows that menu mode has ended.
        EXPECT_EQ(GetCapture(), 0);
    }
}

TEST_F(MenuBar, KeyboardEntersTheBarMovesWithArrowsAndChoosesWithEnter)
{
    struct Row {
        char const* what;
        // Alt or F10 selects item 0 and the arrows move on from there. In the third row the
        // selection runs 0, 1, 2, 1, and Enter picks item 1, id 100. In the last two rows the menu
        // is already closed when Enter comes.
        std::vector<UINT> keys;
        char const* command; // nullptr: none
    } rows[] = {
        { "Alt, Enter", { VK_MENU, VK_RETURN }, "command 200 0" },
        { "Alt, Right, Enter", { VK_MENU, VK_RIGHT, VK_RETURN }, "command 100 0" },
        { "F10, Right, Right, Left, Enter", { VK_F10, VK_RIGHT, VK_RIGHT, VK_LEFT, VK_RETURN },
            "command 100 0" },
        { "Alt, Esc, Enter", { VK_MENU, VK_ESCAPE, VK_RETURN }, nullptr },
        { "Alt, Alt", { VK_MENU, VK_MENU, VK_RETURN }, nullptr },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.what);
        g_menu_trace.clear();
        for (UINT vk : r.keys)
            press(vk);
        EXPECT_EQ(g_menu_trace.front(), "init bar");
        // One closing line shows that the bar was left once and that a late Enter did not open it
        // again.
        EXPECT_EQ(std::count(g_menu_trace.begin(), g_menu_trace.end(), "select end"), 1);
        // rfind with position 0 tests for a prefix. A chosen command is the last line because it
        // follows "select end".
        bool chose = !g_menu_trace.empty() && g_menu_trace.back().rfind("command", 0) == 0;
        EXPECT_EQ(chose, r.command != nullptr);
        if (r.command) {
            EXPECT_EQ(g_menu_trace.back(), r.command);
        }
        EXPECT_EQ(GetCapture(), 0);
    }
}

TEST_F(MenuBar, AltWithAMnemonicChoosesThatItemAndAnUnknownOneDoesNothing)
{
    // The lowercase a and the uppercase D both find their items, so case does not matter. For q
    // the trace stays empty: the bar is not even entered.
    struct Row {
        char ch;
        std::vector<std::string> expected;
    } rows[] = {
        { 'a', { "init bar", "select 100", "select end", "command 100 0" } },
        { 'D', { "init bar", "select 200", "select end", "command 200 0" } },
        { 'q', {} },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.ch);
        g_menu_trace.clear();
        key_event(VK_MENU, true);
        // A letter's virtual key is its uppercase code, while the character travels beside it in
        // the case given.
        key_event(static_cast<UINT>(toupper(r.ch)), true, r.ch);
        key_event(static_cast<UINT>(toupper(r.ch)), false);
        key_event(VK_MENU, false);
        win16::user::run_until_settled();
        EXPECT_EQ(g_menu_trace, r.expected);
    }
}

TEST_F(MenuBar, TheSelectedBarItemIsDrawnInTheHighlightColoursUntilTheMenuCloses)
{
    POINT about = bar_item(1);
    // Six pixels above the centre, the sample falls on the item's background instead of its text.
    POINT corner { about.x, about.y - 6 };
    ASSERT_EQ(pixel(corner), rgb(GetSysColor(COLOR_MENU)));
    press(VK_MENU);
    press(VK_RIGHT);
    EXPECT_EQ(pixel(corner), rgb(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(pixel(bar_item(0)) == rgb(GetSysColor(COLOR_HIGHLIGHT)), false);
    press(VK_ESCAPE);
    EXPECT_EQ(pixel(corner), rgb(GetSysColor(COLOR_MENU)));
}

TEST_F(MenuBar, AltAndTheKeysPressedWithItArriveAsSystemKeysAndDoNotEnterTheBar)
{
    // X goes down and up while Alt is held, so letting go of Alt no longer counts as a tap that
    // opens the bar. Y then arrives as an ordinary key, where an open menu would have taken it.
    key_event(VK_MENU, true);
    key_event('X', true);
    key_event('X', false);
    key_event(VK_MENU, false);
    key_event('Y', true);
    key_event('Y', false);
    win16::user::run_until_settled();
    std::vector<std::pair<UINT, UINT>> expected {
        { WM_SYSKEYDOWN, VK_MENU },
        { WM_SYSKEYDOWN, 'X' },
        { WM_SYSKEYUP, 'X' },
        { WM_SYSKEYUP, VK_MENU },
        { WM_KEYDOWN, 'Y' },
        { WM_KEYUP, 'Y' },
    };
    EXPECT_EQ(g_keys, expected);
    EXPECT_TRUE(g_menu_trace.empty());
}

}
