// Accelerator tables from a module's resources and TranslateAccelerator in a message loop:
// which keys match, what the window is sent, and when a command is held back.
#include "session_fixture.h"
#include "win16/resource/resource_table.h"
#include "win16/user/input.h"
#include "win16/user/keyboard.h"

namespace {

// Win16 form: flag byte (0x01 virtual key, 0x04 Shift, 0x08 Ctrl, 0x10 Alt, 0x80 last), key, id.
BYTE const g_keys_data[] = {
    0x01, VK_RETURN, 0, 10, 0, // Enter: Open, in the File pop-up
    0x05, VK_F7, 0, 11, 0, // Shift+F7: the grayed item
    0x00, 'a', 0, 50, 0, // the character a: a command in no menu
    0x11, VK_RETURN, 0, 51, 0, // Alt+Enter
    0x10, 'x', 0, 52, 0, // Alt and the character x
    0x09, VK_F9, 0, 0x20, 0xF0, // Ctrl+F9: SC_MINIMIZE of the system menu
    0x81, VK_F6, 0, 200, 0, // F6: the bar's own item, last entry
};
BYTE const g_unended_data[] = { 0x01, VK_F2, 0, 1, 0 };
win16::ResourceEntry const g_entries[] = {
    { 9, 0, "KEYS", g_keys_data, sizeof g_keys_data },
    { 9, 0, "UNENDED", g_unended_data, sizeof g_unended_data },
};
win16::ResourceTable const& accel_resources()
{
    static win16::ResourceTable const table { g_entries, std::size(g_entries) };
    return table;
}

HWND g_window;
HACCEL g_accel;
std::vector<std::string> g_seen;

LRESULT accel_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITMENU:
        g_seen.push_back(static_cast<HMENU>(wParam) == GetMenu(hwnd) ? "init bar" : "init system");
        break;
    case WM_INITMENUPOPUP:
        g_seen.push_back("popup " + std::to_string(LOWORD(lParam)) + (HIWORD(lParam) ? " system" : ""));
        break;
    case WM_COMMAND:
        g_seen.push_back("command " + std::to_string(wParam) + " " + std::to_string(HIWORD(lParam)));
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) != SC_KEYMENU)
            g_seen.push_back("syscommand " + std::to_string(wParam) + " " + std::to_string(HIWORD(lParam)));
        break;
    case WM_CHAR:
        g_seen.push_back(std::string("char ") + static_cast<char>(wParam));
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int accel_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    register_tracing_class(hInstance, "AccelWin", accel_proc);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 10, "&Open\tEnter");
    AppendMenu(file, MF_STRING | MF_GRAYED, 11, "&Gray\tShift+F7");
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(file), "&File");
    AppendMenu(bar, MF_STRING, 200, "&Now");
    g_window = CreateWindow("AccelWin", "Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 220, 120, 0, bar,
        hInstance, nullptr);
    g_accel = LoadAccelerators(hInstance, "Keys");
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (!TranslateAccelerator(g_window, g_accel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}

class Accelerators : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        win16::user::set_screen_size(320, 240);
        g_seen.clear();
        g_accel = 0;
        auto const* m = win16::kernel::register_module(
            { .name = "ACCELS", .win_main = accel_main, .resources = accel_resources });
        m_task = win16::kernel::start_task(*m, "", SW_SHOWNORMAL);
        ASSERT_NE(m_task, nullptr);
        win16::user::run_until_settled();
        ASSERT_EQ(GetActiveWindow(), g_window);
    }

    static void keys(char const* combo)
    {
        auto k = win16::user::parse_key_combo(combo);
        ASSERT_TRUE(k.has_value()) << combo;
        win16::user::press_keys(*k);
        win16::user::run_until_settled();
    }

    win16::kernel::Task* m_task = nullptr;
};

TEST_F(Accelerators, KeysBecomeCommandsAfterTheirMenuIsBroughtUpToDate)
{
    ASSERT_NE(g_accel, 0);
    struct Row {
        char const* combo;
        std::vector<std::string> seen;
    } const rows[] = {
        { "ENTER", { "init bar", "popup 0", "command 10 1" } },
        // Modifiers must be exactly the entry's: these keys go on as their characters.
        { "SHIFT+ENTER", { "char \r" } },
        { "CTRL+ENTER", { "char \n" } },
        { "ALT+ENTER", { "command 51 1" } },
        // A grayed item gets its menu brought up to date, then no command.
        { "SHIFT+F7", { "init bar", "popup 0" } },
        { "F7", {} },
        // A character entry matches the character, case and all, not the key.
        { "A", { "command 50 1" } },
        { "SHIFT+A", { "char A" } },
        { "ALT+X", { "command 52 1" } },
        { "X", { "char x" } },
        { "F6", { "init bar", "command 200 1" } },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.combo);
        g_seen.clear();
        keys(row.combo);
        EXPECT_EQ(g_seen, row.seen);
    }
}

TEST_F(Accelerators, SystemMenuCommandsAreSysCommandsAndAnIconTakesNoMenuBarCommand)
{
    keys("CTRL+F9");
    EXPECT_EQ(g_seen, (std::vector<std::string> { "init system", "popup 0 system", "syscommand 61472 1" }));
    ASSERT_TRUE(IsIconic(g_window));
    SetActiveWindow(g_window);
    win16::user::run_until_settled();
    for (char const* combo : { "ENTER", "F6" }) {
        SCOPED_TRACE(combo);
        g_seen.clear();
        keys(combo);
        EXPECT_EQ(g_seen, std::vector<std::string> {});
    }
    // A command that is in no menu still reaches an icon.
    g_seen.clear();
    keys("A");
    EXPECT_EQ(g_seen, std::vector<std::string> { "command 50 1" });
}

TEST_F(Accelerators, DisabledWindowOrCaptureTakesTheKeyWithoutACommand)
{
    EnableWindow(g_window, FALSE);
    MSG msg { g_window, WM_KEYDOWN, VK_RETURN, 1, 0, { 0, 0 } };
    EXPECT_NE(TranslateAccelerator(g_window, g_accel, &msg), 0);
    EXPECT_TRUE(g_seen.empty());
    EnableWindow(g_window, TRUE);
    SetCapture(g_window);
    EXPECT_NE(TranslateAccelerator(g_window, g_accel, &msg), 0);
    ReleaseCapture();
    EXPECT_TRUE(g_seen.empty());
    EXPECT_NE(TranslateAccelerator(g_window, g_accel, &msg), 0);
    EXPECT_EQ(g_seen, (std::vector<std::string> { "init bar", "popup 0", "command 10 1" }));
}

TEST_F(Accelerators, TablesLoadOnceAndBadOnesGiveNothing)
{
    HINSTANCE instance = static_cast<HINSTANCE>(GetWindowWord(g_window, GWW_HINSTANCE));
    EXPECT_EQ(LoadAccelerators(instance, "KEYS"), g_accel);
    EXPECT_EQ(LoadAccelerators(instance, "Missing"), 0);
    EXPECT_EQ(LoadAccelerators(instance, "Unended"), 0) << "a table without its last-entry mark";
    MSG msg { g_window, WM_KEYDOWN, VK_RETURN, 1, 0, { 0, 0 } };
    EXPECT_EQ(TranslateAccelerator(g_window, 0x1234, &msg), 0);
    EXPECT_EQ(TranslateAccelerator(g_window, g_accel, nullptr), 0);
    msg.message = WM_KEYUP;
    EXPECT_EQ(TranslateAccelerator(g_window, g_accel, &msg), 0);
}

}
