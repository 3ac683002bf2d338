// Pop-up menus: dropping down by click and keyboard, WM_INITMENUPOPUP, grayed items that
// cannot be chosen, the check mark, TrackPopupMenu, and the system menu with Alt+F4.
#include "menu_fixture.h"

namespace {

using namespace menu_test;
using win16::user::key_event;

std::uint32_t pixel(int x, int y) { return win16::user::screen().pixel(x, y) & 0xFFFFFF; }
std::uint32_t rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class PopupMenu : public MenuSession { };

TEST_F(PopupMenu, AClickDropsThePopupDownAndAClickOnAnItemSendsItsCommand)
{
    click(bar_item(2));
    HWND popup = open_popup();
    ASSERT_NE(popup, 0);
    EXPECT_TRUE(IsWindowVisible(popup));
    // The pop-up is shown without being activated, so the program's window stays the active one.
    EXPECT_EQ(GetActiveWindow(), g_main);
    RECT pr, wr;
    GetWindowRect(popup, &pr);
    GetClientRect(g_main, &wr);
    POINT client_top { 0, 0 };
    ClientToScreen(g_main, &client_top);
    // The pop-up hangs directly below the bar, where the client area starts.
    EXPECT_EQ(pr.top, client_top.y);
    // File has no command id, so its selection line carries the pop-up's handle.
    EXPECT_EQ(g_menu_trace,
        (std::vector<std::string> {
            "init bar", "select " + std::to_string(static_cast<unsigned>(g_file)), "popup 2" }));
    g_menu_trace.clear();
    click(popup_item(g_file, 0));
    EXPECT_EQ(open_popup(), 0);
    // The menu is reported closed before the command arrives.
    EXPECT_EQ(g_menu_trace, (std::vector<std::string> { "select 10", "select end", "command 10 0" }));
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(PopupMenu, KeysWalkThePopupSkipSeparatorsAndNeverChooseAGrayedItem)
{
    struct Row {
        char const* what;
        // Down on File opens the pop-up with Open selected. A second Down reaches Gray, where
        // Enter does nothing, and a third passes over the separator to Checked, id 12. Up from
        // Open wraps round to Checked as well.
        std::vector<UINT> keys;
        char const* command; // nullptr: the menu stays open without a command
    } rows[] = {
        // Left from the first bar item goes to the system-menu box, then round to the last.
        { "Alt, Right, Right, Down, Enter", { VK_MENU, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN },
            "command 10 0" },
        { "grayed second item", { VK_MENU, VK_LEFT, VK_LEFT, VK_DOWN, VK_DOWN, VK_RETURN }, nullptr },
        { "down over the separator", { VK_MENU, VK_LEFT, VK_LEFT, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN },
            "command 12 0" },
        { "up wraps to the last", { VK_MENU, VK_LEFT, VK_LEFT, VK_DOWN, VK_UP, VK_RETURN }, "command 12 0" },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.what);
        g_menu_trace.clear();
        for (UINT vk : r.keys)
            press(vk);
        bool chose = !g_menu_trace.empty() && g_menu_trace.back().rfind("command", 0) == 0;
        EXPECT_EQ(chose, r.command != nullptr);
        if (r.command) {
            EXPECT_EQ(g_menu_trace.back(), r.command);
            EXPECT_EQ(open_popup(), 0);
        } else {
            // This branch also has to close the menu, because the next row starts from a closed
            // one.
            EXPECT_NE(open_popup(), 0);
            EXPECT_TRUE(std::find(g_menu_trace.begin(), g_menu_trace.end(), "popup 2") != g_menu_trace.end());
            // Esc closes the pop-up, the second Esc leaves the bar.
            press(VK_ESCAPE);
            EXPECT_EQ(open_popup(), 0);
            // The pop-up is gone but the bar is still in menu mode, so the capture stays with the
            // main window.
            EXPECT_EQ(GetCapture(), g_main);
            press(VK_ESCAPE);
            EXPECT_EQ(GetCapture(), 0);
            EXPECT_EQ(g_menu_trace.back(), "select end");
        }
    }
}

TEST_F(PopupMenu, AltWithTheBarMnemonicOpensThePopupAndItsMnemonicChooses)
{
    key_event(VK_MENU, true);
    key_event('F', true, 'f');
    key_event('F', false);
    key_event(VK_MENU, false);
    // Alt is already up by the time the session settles. The pop-up stays open and takes the plain
    // letters that follow.
    win16::user::run_until_settled();
    ASSERT_NE(open_popup(), 0);
    // A grayed item's mnemonic does not choose it.
    press('G', 'g');
    EXPECT_NE(open_popup(), 0);
    // C belongs to the Checked item, id 12. Being checked does not stop an item from being chosen.
    press('C', 'c');
    EXPECT_EQ(open_popup(), 0);
    EXPECT_EQ(g_menu_trace.back(), "command 12 0");
}

TEST_F(PopupMenu, TheCheckedItemShowsAMarkAndTheGrayedOneIsDrawnInGray)
{
    click(bar_item(2));
    ASSERT_NE(open_popup(), 0);
    RECT pr;
    GetWindowRect(open_popup(), &pr);
    // Counts pixels of exactly this colour in the 13 rows around the centre, from x0 up to but not
    // including x1. The centre's own x plays no part.
    auto count = [&](POINT centre, int x0, int x1, std::uint32_t colour) {
        int n = 0;
        for (int y = centre.y - 6; y <= centre.y + 6; ++y)
            for (int x = x0; x < x1; ++x)
                n += pixel(x, y) == colour ? 1 : 0;
        return n;
    };
    std::uint32_t text = rgb(GetSysColor(COLOR_MENUTEXT));
    std::uint32_t gray = rgb(GetSysColor(COLOR_GRAYTEXT));
    // The mark's column starts inside the 1-pixel frame and is 13 pixels wide. The labels are
    // sampled to the right of it.
    int mark_left = pr.left + 1, mark_right = pr.left + 14;
    // A lower limit leaves the exact shape of the mark open. Open, which is unchecked, must have
    // no such pixel in the same column.
    EXPECT_GT(count(popup_item(g_file, 3), mark_left, mark_right, text), 6);
    EXPECT_EQ(count(popup_item(g_file, 0), mark_left, mark_right, text), 0);
    EXPECT_GT(count(popup_item(g_file, 1), mark_right, pr.right - 14, gray), 6);
    EXPECT_EQ(count(popup_item(g_file, 0), mark_right, pr.right - 14, gray), 0);
    // CheckMenuItem takes the mark away; the next drop shows none.
    press(VK_ESCAPE);
    press(VK_ESCAPE);
    // The item sits in the pop-up although the bar's handle is passed, so the search goes down
    // into submenus. The result is the state before the call, or -1 for an id that no item has.
    EXPECT_EQ(CheckMenuItem(GetMenu(g_main), 12, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(GetMenu(g_main), 99, MF_CHECKED), -1);
    click(bar_item(2));
    ASSERT_NE(open_popup(), 0);
    // The columns measured on the first drop still fit, as the pop-up opens at the same place
    // under the bar.
    EXPECT_EQ(count(popup_item(g_file, 3), mark_left, mark_right, text), 0);
}

TEST_F(PopupMenu, TrackPopupMenuOpensAtThePointAndPostsTheCommand)
{
    POINT at { 100, 100 };
    // Just the press is sent. The window's procedure answers it with TrackPopupMenu, so the
    // session settles with that call still waiting for a choice.
    win16::user::mouse_event(at.x, at.y, MouseButton::Right, true);
    win16::user::run_until_settled();
    HWND popup = open_popup();
    ASSERT_NE(popup, 0);
    RECT pr;
    GetWindowRect(popup, &pr);
    // The window turned the point into client coordinates and back again, so the pop-up's corner
    // must be exactly the point clicked.
    EXPECT_EQ(pr.left, at.x);
    EXPECT_EQ(pr.top, at.y);
    // The right button chooses with TPM_RIGHTBUTTON.
    POINT open = popup_item(g_file, 0);
    // This is the release of the press above: the button goes up over Open and so chooses it.
    win16::user::mouse_event(open.x, open.y, MouseButton::Right, false);
    win16::user::run_until_settled();
    EXPECT_EQ(open_popup(), 0);
    ASSERT_GE(g_menu_trace.size(), 2u);
    // The command is posted and not sent, so the procedure notes the finished call before the
    // command reaches it.
    EXPECT_EQ(g_menu_trace[g_menu_trace.size() - 2], "tracked");
    EXPECT_EQ(g_menu_trace.back(), "command 10 0");
}

TEST_F(PopupMenu, TheSystemMenuHoldsWhatTheStylesAllowAndCloseEndsTheWindow)
{
    // FALSE asks for the window's current system menu; TRUE would reset it.
    HMENU sys = GetSystemMenu(g_main, FALSE);
    ASSERT_NE(sys, 0);
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(sys); ++i)
        ids.push_back(GetMenuItemID(sys, i));
    // The window has a minimize box but neither a sizing border nor a maximize box, so Size and
    // Maximize are absent. The 0 is the separator, which puts Close at position 4.
    EXPECT_EQ(ids, (std::vector<UINT> { SC_RESTORE, SC_MOVE, SC_MINIMIZE, 0, SC_CLOSE }));
    click(system_box());
    ASSERT_NE(open_popup(), 0);
    // The menu announced is the system menu and not the one GetMenu returns, hence "other".
    EXPECT_EQ(g_menu_trace[0], "init other");
    EXPECT_TRUE(std::find(g_menu_trace.begin(), g_menu_trace.end(), "popup 0 system") != g_menu_trace.end());
    // Restore is grayed for a window that is not an icon.
    click(popup_item(sys, 0));
    EXPECT_NE(open_popup(), 0);
    click(popup_item(sys, 4));
    EXPECT_EQ(open_popup(), 0);
    EXPECT_FALSE(IsWindow(g_main));
    auto trace = g_menu_trace;
    // F060 is SC_CLOSE in hexadecimal, with the low four bits clear.
    EXPECT_TRUE(std::find(trace.begin(), trace.end(), "syscommand F060") != trace.end());
    EXPECT_EQ(trace.back(), "destroy");
}

TEST_F(PopupMenu, SystemCommandsFromTheKeyboard)
{
    // Alt+F4 destroys the window, so its row has to be the last.
    struct Row {
        char const* what;
        std::vector<UINT> keys; // with Alt held
        // Pressed once Alt is up, when the menu is open: N is the mnemonic of Minimize.
        std::vector<UINT> after;
        char const* command;
    } rows[] = {
        { "Alt+Space, Minimize", { VK_SPACE }, { 'N' }, "syscommand F020" },
        { "Alt+F4", { VK_F4 }, {}, "syscommand F060" },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.what);
        g_menu_trace.clear();
        key_event(VK_MENU, true);
        for (UINT vk : r.keys) {
            // Space brings its character along with the key, while F4 types none.
            key_event(vk, true, vk == VK_SPACE ? ' ' : 0);
            key_event(vk, false);
        }
        key_event(VK_MENU, false);
        win16::user::run_until_settled();
        for (UINT vk : r.after)
            press(vk, static_cast<char>(tolower(static_cast<int>(vk))));
        // The command need not be the last line: closing the window adds "destroy" after it.
        EXPECT_TRUE(std::find(g_menu_trace.begin(), g_menu_trace.end(), r.command) != g_menu_trace.end());
    }
    EXPECT_FALSE(IsWindow(g_main));
}

}
