// A machine with a session in which a stand-in for the hidden main window opens one of the
// utility's dialogs from its real templates, and the test clicks and types as a user does.
#pragma once

#include "VQ472A_resources.h"
#include "s3/refresh_reapply.h"
#include "vq_machine.h"
#include "win16/kernel/events.h"
#include "win16/kernel/module.h"
#include "win16/resource/resource_table.h"
#include "win16/user/controls/control.h"
#include "win16/user/input.h"
#include "win16/user/msgbox.h"
#include "win16/user/runner.h"
#include "win16/user/window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vqtest {

// Instance data lives in the task: the test hands values in and reads results out through
// these plain variables. The commands the stand-in main window received, with the dialog
// handle as the task saw it at each.
inline std::vector<WPARAM> g_commands;
inline std::vector<HWND> g_dialog_at_command;
inline std::function<void()> g_task_body;
inline short g_windows_type;
inline HWND g_dialog;
inline HWND g_main;
// The record the task starts with, and the task's record as the last snapshot() saw it.
inline MODESTATE g_mode_in;
inline MODESTATE g_mode_out;
#define WM_TEST_SNAPSHOT (WM_USER + 50)

inline LRESULT stand_in_main_proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TEST_SNAPSHOT) {
        g_mode_out = ModeState;
        return 0;
    }
    if (msg == WM_COMMAND) {
        g_commands.push_back(wParam);
        g_dialog_at_command.push_back(vqmode::hModeDlg);
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

// The main-window state the dialogs rely on, then the body, then a loop like the
// utility's (the mode dialog's keys pass through IsDialogMessage) until WM_QUIT.
inline int stand_in_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = stand_in_main_proc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "VQTestMain";
    RegisterClass(&wc);
    hAppInstance = hInstance;
    vqmode::WindowsType = g_windows_type;
    ModeState = g_mode_in;
    vqmode::hMainWnd = CreateWindow("VQTestMain", "", WS_POPUP, 0, 0, 10, 10, 0, 0, hInstance, nullptr);
    g_main = vqmode::hMainWnd;
    vqmode::hTitleFont = CreateFont(24, 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "Times New Roman");
    vqmode::hArrowCursor = LoadCursor(0, IDC_ARROW);
    vqmode::hWaitCursor = LoadCursor(0, IDC_WAIT);
    GetSystemDirectory(vqmode::szSystemDir, sizeof(vqmode::szSystemDir));
    g_task_body();
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (vqmode::hModeDlg && IsDialogMessage(vqmode::hModeDlg, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    DeleteObject(vqmode::hTitleFont);
    return 0;
}

class BoxWatcher : public win16::SessionEvents {
public:
    void message_box(std::string_view caption, std::string_view text) override
    {
        boxes.push_back(std::string(caption) + " | " + std::string(text));
    }
    std::vector<std::string> boxes;
};

class DialogMachine : public VqMachine {
protected:
    void SetUp() override
    {
        VqMachine::SetUp();
        display(640, 480, 8);
        win16::user::register_system_controls();
        win16::register_resource_module("VQDLGT", resources::VQ472A());
        win16::set_session_events(&m_watcher);
        g_commands.clear();
        g_dialog_at_command.clear();
        g_windows_type = 0;
        g_dialog = 0;
        g_mode_in = {};
    }
    void TearDown() override
    {
        win16::user::end_all_tasks();
        win16::set_session_events(nullptr);
        win16::unregister_resource_module("VQDLGT");
        VqMachine::TearDown();
    }

    // A machine whose monitor holds EDID (empty: a monitor without DDC).
    void make_machine_with_edid(std::vector<std::uint8_t> edid)
    {
        m_scope.reset();
        m_machine = std::make_unique<pc::Machine>(pc::Profile {}, std::move(edid));
        m_machine->power_on();
        m_scope = std::make_unique<pc::MachineScope>(*m_machine);
    }

    // Starts the stand-in task with BODY and lets it settle.
    void start_task(std::function<void()> body)
    {
        g_task_body = std::move(body);
        auto const* m = win16::kernel::register_module({ .name = "VQDLGT", .win_main = stand_in_main, .resources = resources::VQ472A });
        ASSERT_NE(win16::kernel::start_task(*m, "", SW_SHOWNORMAL), nullptr);
        settle();
    }
    // Opens the mode dialog from TEMPLATE as the main window does.
    void open_mode_dialog(char const* name)
    {
        start_task([name] {
            vqmode::hModeDlg = CreateDialog(hAppInstance, name, vqmode::hMainWnd, vqmode::DLGWNDPROC);
            g_dialog = vqmode::hModeDlg;
        });
        ASSERT_NE(g_dialog, HWND(0)) << name;
    }
    static void settle() { win16::user::run_until_settled(); }
    // The running task's ModeState.
    static MODESTATE mode()
    {
        g_mode_out = {};
        PostMessage(g_main, WM_TEST_SNAPSHOT, 0, 0);
        settle();
        return g_mode_out;
    }

    // The active window: the mode dialog, or the modal prompt or box above it.
    static HWND active() { return GetActiveWindow(); }
    static POINT centre(HWND hCtl)
    {
        RECT rc;
        GetWindowRect(hCtl, &rc);
        return { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
    }
    static void click_at(POINT pt)
    {
        win16::user::mouse_event(pt.x, pt.y, win16::user::MouseButton::Left, true);
        win16::user::mouse_event(pt.x, pt.y, win16::user::MouseButton::Left, false);
        settle();
    }
    static void click(HWND hDlg, int id)
    {
        HWND hCtl = GetDlgItem(hDlg, id);
        ASSERT_NE(hCtl, HWND(0)) << "no control " << id;
        click_at(centre(hCtl));
    }
    static void key(UINT vk, char ch = 0)
    {
        win16::user::key_event(vk, true, ch);
        win16::user::key_event(vk, false);
        settle();
    }
    static void type(char const* text)
    {
        for (; *text; ++text) {
            char c = *text;
            UINT vk = (c >= 'a' && c <= 'z') ? UINT(c - 'a' + 'A') : UINT(static_cast<unsigned char>(c));
            if (c == ':')
                vk = 0xBA;
            else if (c == '\\')
                vk = 0xDC;
            key(vk, c);
        }
    }
    static std::string text_of(HWND hDlg, int id)
    {
        char sz[256] = "";
        GetDlgItemText(hDlg, id, sz, sizeof(sz));
        return sz;
    }
    // The ids of FIRST..LAST whose controls take input, as "111 112".
    static std::string enabled(HWND hDlg, int first, int last)
    {
        std::string out;
        for (int id = first; id <= last; ++id) {
            HWND h = GetDlgItem(hDlg, id);
            if (h && !(GetWindowLong(h, GWL_STYLE) & WS_DISABLED))
                out += (out.empty() ? "" : " ") + std::to_string(id);
        }
        return out;
    }
    // The checked ids of FIRST..LAST.
    static std::string checked(HWND hDlg, int first, int last)
    {
        std::string out;
        for (int id = first; id <= last; ++id) {
            if (GetDlgItem(hDlg, id) && IsDlgButtonChecked(hDlg, id))
                out += (out.empty() ? "" : " ") + std::to_string(id);
        }
        return out;
    }
    static std::string list_of(HWND hDlg)
    {
        std::string out;
        int n = static_cast<int>(SendDlgItemMessage(hDlg, IDC_FREQUENCY, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char sz[32] = "";
            SendDlgItemMessage(hDlg, IDC_FREQUENCY, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(sz));
            out += (i ? "|" : "") + std::string(sz);
        }
        return out;
    }
    static int selection_of(HWND hDlg)
    {
        return static_cast<int>(SendDlgItemMessage(hDlg, IDC_FREQUENCY, CB_GETCURSEL, 0, 0));
    }

    BoxWatcher m_watcher;
};

}
