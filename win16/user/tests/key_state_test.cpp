// GetKeyState answers for the input message being handled, GetAsyncKeyState for the keys
// and buttons down right now; Shift+Tab in a dialog needs no help from the caller.
#include "dialog_fixture.h"
#include "win16/user/input.h"

namespace {

using win16::user::MouseButton;

// Injects key and mouse events, lets a task handle them, and compares the state seen during
// handling with the state of the hardware. key_proc takes a Seen sample for each key press or left
// button press, so g_seen lists them in the order they were handled, and the tests read it after
// run_until_settled. A second fixture puts a modal dialog in place of the window and checks where
// Tab moves the focus.
struct Seen {
    UINT vk;
    int shift, control, menu, lbutton;
};
std::vector<Seen> g_seen;

LRESULT key_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Releases are left out, so a key gives one sample for each press. A key pressed with Alt
    // arrives as WM_SYSKEYDOWN and is needed here too.
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN)
        g_seen.push_back({ static_cast<UINT>(wParam), GetKeyState(VK_SHIFT), GetKeyState(VK_CONTROL),
            GetKeyState(VK_MENU), GetKeyState(VK_LBUTTON) });
    // A vk of 0 marks a sample taken for the mouse button.
    if (msg == WM_LBUTTONDOWN)
        g_seen.push_back({ 0, GetKeyState(VK_SHIFT), GetKeyState(VK_CONTROL), GetKeyState(VK_MENU),
            GetKeyState(VK_LBUTTON) });
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int key_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "Keys", key_proc);
    HWND w = CreateWindow("Keys", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, 0, 0, hInstance, nullptr);
    SetFocus(w);
    return pump();
}

class KeyState : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        g_seen.clear();
        // The window must exist and have the focus before a test injects its first key.
        start("KEYS", key_main);
        win16::user::run_until_settled();
    }
};

TEST_F(KeyState, ModifiersReadAsDownWhileTheKeysPressedWithThemAreHandled)
{
    using win16::user::key_event;
    key_event(VK_SHIFT, true);
    key_event('A', true, 'A');
    key_event('A', false);
    key_event(VK_SHIFT, false);
    key_event(VK_CONTROL, true);
    key_event('B', true);
    key_event('B', false);
    key_event(VK_CONTROL, false);
    // The last argument marks the key as pressed with Alt. No VK_MENU event is sent, so Alt gets
    // no row of its own below, and 'D' then checks that it does not linger.
    key_event('C', true, 'c', true);
    key_event('C', false, 0, true);
    key_event('D', true, 'd');
    key_event('D', false);
    // Nothing has been handled yet: the message state has not moved, the hardware's has.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    // Shift has been pressed and released by now, so the hardware state is back to zero although
    // both events are still waiting in the queue.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    win16::user::run_until_settled();
    struct Row {
        UINT vk;
        bool shift, control, menu;
    } rows[] = {
        { VK_SHIFT, true, false, false },
        { 'A', true, false, false },
        { VK_CONTROL, false, true, false },
        { 'B', false, true, false },
        { 'C', false, false, true },
        { 'D', false, false, false },
    };
    ASSERT_EQ(g_seen.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].vk);
        EXPECT_EQ(g_seen[i].vk, rows[i].vk);
        // The down state is the top bit of a 16-bit value, which makes it negative. Testing the
        // sign ignores the toggle bit in the low end.
        EXPECT_EQ(g_seen[i].shift < 0, rows[i].shift);
        EXPECT_EQ(g_seen[i].control < 0, rows[i].control);
        EXPECT_EQ(g_seen[i].menu < 0, rows[i].menu);
    }
}

TEST_F(KeyState, AsyncStateFollowsTheHardwareAndTheToggleBitFlipsOnEachPress)
{
    using win16::user::key_event;
    key_event(VK_SHIFT, true);
    // Read before the task has run: the event itself changes the asynchronous state, not its
    // handling.
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    win16::user::mouse_event(5, 5, MouseButton::Left, true);
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    win16::user::run_until_settled();
    ASSERT_FALSE(g_seen.empty());
    // The last sample is the button press; its handling must see both the button and the Shift
    // pressed before it as down.
    EXPECT_LT(g_seen.back().lbutton, 0);
    EXPECT_LT(g_seen.back().shift, 0);
    win16::user::mouse_event(5, 5, MouseButton::Left, false);
    key_event(VK_SHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    win16::user::run_until_settled();
    // Masked because Shift was pressed once and its toggle bit may still be set.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);

    int toggles[3];
    for (int i = 0; i < 3; ++i) {
        key_event(VK_CAPITAL, true);
        key_event(VK_CAPITAL, false);
        win16::user::run_until_settled();
        // The low bit flips on a press and not on a release, so from a clear start three full
        // strokes read 1, 0, 1.
        toggles[i] = GetKeyState(VK_CAPITAL) & 1;
    }
    EXPECT_EQ(toggles[0], 1);
    EXPECT_EQ(toggles[1], 0);
    EXPECT_EQ(toggles[2], 1);
}

// The order of the items is the tab order: 11, OK, Cancel.
std::vector<dialog_test::Item> const TabItems = {
    { 5, 5, 60, 12, 11, WS_VISIBLE | WS_TABSTOP, "TEDIT", "" },
    { 5, 20, 30, 14, IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "TPUSH", "OK" },
    { 40, 20, 30, 14, IDCANCEL, WS_VISIBLE | WS_TABSTOP, "TPUSH", "Cancel" },
};

int tab_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    // The loop inside DialogBox handles Tab by itself; this task has no message loop that could
    // help.
    return DialogBox(hInstance, "Tabs", 0, dialog_test::noting_dialog_proc);
}

class HardwareTab : public dialog_test::DialogSession { };

TEST_F(HardwareTab, ShiftTabFromTheKeyboardGoesBackwardsWithoutTheCallerTrackingShift)
{
    use_templates({ { "Tabs", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 50, "Tabs", TabItems } });
    start("TABS", tab_main);
    win16::user::run_until_settled();
    HWND dlg = FindWindow("#32770", "Tabs");
    ASSERT_NE(dlg, 0);
    ASSERT_EQ(GetDlgCtrlID(GetFocus()), 11);
    using win16::user::key_event;
    // Each row starts from the focus the previous one left. Shift+Tab from 11 wraps round to
    // Cancel and then steps back to OK; plain Tab goes on to Cancel and wraps to 11.
    struct Row {
        bool shift;
        int expected;
    } rows[] = { { true, IDCANCEL }, { true, IDOK }, { false, IDCANCEL }, { false, 11 } };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.expected);
        // Shift is already released when the task handles the Tab, so the direction must come from
        // the state that belongs to the message; the asynchronous state would send the focus
        // forwards.
        if (r.shift)
            key_event(VK_SHIFT, true);
        key_event(VK_TAB, true);
        key_event(VK_TAB, false);
        if (r.shift)
            key_event(VK_SHIFT, false);
        win16::user::run_until_settled();
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), r.expected);
    }
}

}
