// A session on a DOS with C:\WINDOWS, a 640x480 screen, Program Manager started as a task,
// and a DDE client task that sends one command string the way a setup program does.
#pragma once

#include "win16/kernel/tests/kernel_dos_fixture.h"
#include "win16/progman/progman.h"
#include "win16/user/controls/control.h"
#include "win16/user/input.h"
#include "win16/user/keyboard.h"
#include "win16/user/tests/session_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace progman_test {

// What the client of the next start sends, and what it saw.
inline std::string g_command;
inline bool g_die_after_post = false;
// After the initiate: 0 sends the command, 1 ends at once, 2 stays without sending.
inline int g_after_initiate = 0;
inline bool g_initiating = false;
inline HWND g_server = 0;
inline int g_initiate_acks = 0;
inline int g_initiate_acks_sent = 0;
inline std::string g_ack_names;
inline int g_execute_acks = 0;
inline int g_execute_acks_sent = 0;
inline WORD g_status = 0;
inline bool g_terminated = false;

inline LRESULT client_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DDE_ACK:
        if (g_initiating) {
            ++g_initiate_acks;
            g_initiate_acks_sent += InSendMessage() ? 1 : 0;
            g_server = static_cast<HWND>(wParam);
            char app[32] = "";
            char topic[32] = "";
            GlobalGetAtomName(LOWORD(static_cast<DWORD>(lParam)), app, sizeof app);
            GlobalGetAtomName(HIWORD(static_cast<DWORD>(lParam)), topic, sizeof topic);
            g_ack_names = std::string(app) + "|" + topic;
            GlobalDeleteAtom(LOWORD(static_cast<DWORD>(lParam)));
            GlobalDeleteAtom(HIWORD(static_cast<DWORD>(lParam)));
        } else {
            ++g_execute_acks;
            g_execute_acks_sent += InSendMessage() ? 1 : 0;
            g_status = LOWORD(static_cast<DWORD>(lParam));
            GlobalFree(HIWORD(static_cast<DWORD>(lParam)));
            PostMessage(g_server, WM_DDE_TERMINATE, hwnd, 0);
        }
        return 0;
    case WM_DDE_TERMINATE:
        g_terminated = true;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline int client_main(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int)
{
    if (!hPrevInstance) {
        WNDCLASS wc {};
        wc.lpfnWndProc = client_proc;
        wc.hInstance = hInstance;
        wc.lpszClassName = "DdeClient";
        RegisterClass(&wc);
    }
    HWND me = CreateWindow("DdeClient", "", WS_POPUP, 0, 0, 10, 10, 0, 0, hInstance, nullptr);
    // The command line names the application and topic; "*" asks for any.
    std::string names = lpCmdLine && *lpCmdLine ? lpCmdLine : "PROGMAN PROGMAN";
    auto space = names.find(' ');
    std::string app_name = names.substr(0, space);
    std::string topic_name = names.substr(space + 1);
    ATOM app = app_name == "*" ? 0 : GlobalAddAtom(app_name.c_str());
    ATOM topic = topic_name == "*" ? 0 : GlobalAddAtom(topic_name.c_str());
    g_initiating = true;
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, me, MAKELPARAM(app, topic));
    g_initiating = false;
    if (app)
        GlobalDeleteAtom(app);
    if (topic)
        GlobalDeleteAtom(topic);
    if (!g_server || g_after_initiate == 1)
        return 0;
    if (g_after_initiate == 2)
        return pump();
    HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, static_cast<DWORD>(g_command.size() + 1));
    std::memcpy(GlobalLock(h), g_command.c_str(), g_command.size() + 1);
    GlobalUnlock(h);
    if (!PostMessage(g_server, WM_DDE_EXECUTE, me, MAKELPARAM(0, h))) {
        GlobalFree(h);
        return 0;
    }
    if (g_die_after_post)
        return 0;
    return pump();
}

class Progman : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        win16::user::set_screen_size(640, 480);
        flush_profiles();
        g_command.clear();
        g_die_after_post = false;
        g_after_initiate = 0;
        reset_client();
    }

    static void reset_client()
    {
        g_server = 0;
        g_initiate_acks = 0;
        g_initiate_acks_sent = 0;
        g_ack_names.clear();
        g_execute_acks = 0;
        g_execute_acks_sent = 0;
        g_status = 0;
        g_terminated = false;
    }

    static void flush_profiles() { WritePrivateProfileString(nullptr, nullptr, nullptr, "PROGMAN.INI"); }

    void start_progman()
    {
        ASSERT_NE(win16::kernel::start_task(*win16::progman::progman_module(), "", SW_SHOWNORMAL), nullptr);
        ASSERT_EQ(win16::user::run_until_settled().outcome, win16::user::RunOutcome::Settled);
    }

    // Runs one client conversation with `command` to its end.
    void send_commands(std::string const& command, char const* names = "PROGMAN PROGMAN")
    {
        reset_client();
        g_command = command;
        auto const* m = win16::kernel::register_module({ .name = "DDECLNT", .win_main = client_main });
        ASSERT_NE(win16::kernel::start_task(*m, names, SW_SHOWNORMAL), nullptr);
        ASSERT_EQ(win16::user::run_until_settled().outcome, win16::user::RunOutcome::Settled);
    }

    // A session end and a new session: every task ends, the profile cache is written out
    // and dropped, and Program Manager starts again.
    void restart_session()
    {
        win16::user::end_all_tasks();
        ASSERT_TRUE(win16::kernel::tasks().empty());
        flush_profiles();
        start_progman();
    }

    std::string ini(char const* section, char const* key)
    {
        char buffer[256];
        GetPrivateProfileString(section, key, "(none)", buffer, sizeof buffer, "PROGMAN.INI");
        return buffer;
    }

    static void double_click(POINT pt)
    {
        for (int i = 0; i < 2; ++i) {
            win16::user::mouse_event(pt.x, pt.y, win16::user::MouseButton::Left, true);
            win16::user::mouse_event(pt.x, pt.y, win16::user::MouseButton::Left, false);
        }
        win16::user::run_until_settled();
    }

    win16::testing::KernelDos m_dos;
};

// What RUNPROG was started with: its command line and its show state, one entry a start.
inline std::vector<std::string> g_ran;

inline int ran_main(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    g_ran.push_back(std::string(lpCmdLine) + " " + std::to_string(nCmdShow));
    return 0;
}

// Program Manager driven from the keyboard as a person drives it, with the system controls
// its dialogs need.
class KeyboardProgman : public Progman {
protected:
    void SetUp() override
    {
        Progman::SetUp();
        win16::user::register_system_controls();
        g_ran.clear();
    }

    static void keys(char const* combo)
    {
        auto k = win16::user::parse_key_combo(combo);
        ASSERT_TRUE(k.has_value()) << combo;
        win16::user::press_keys(*k);
        win16::user::run_until_settled();
    }

    static void type(std::string const& text)
    {
        for (char c : text)
            win16::user::type_character(std::string(1, c));
        win16::user::run_until_settled();
    }

    HWND main() const { return FindWindow("Progman", "Program Manager"); }
};

}
