// The hidden main window's hub run as VQ472A's own task in a session: the adapter check
// box, a mode dialog that cannot be made, and a restart that other applications refuse.
#include "config_writer_fixture.h"
#include "s3/refresh_reapply.h"
#include "win16/kernel/code_page_convert.h"
#include "win16/kernel/task.h"

namespace {

using cfgtest::ConfigMachine;
using cfgtest::ShownBox;

// A program whose window refuses to end the session while g_refusals_left lasts.
int g_refusals_left = 0;
// Counts the refused queries and the accepted one, so two refusals give three.
int g_queries = 0;

// Returning 0 to WM_QUERYENDSESSION refuses the end of the session. Once the refusals are used up
// the message goes to DefWindowProc, which agrees.
LRESULT CALLBACK refuser_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_QUERYENDSESSION) {
        ++g_queries;
        if (g_refusals_left > 0) {
            --g_refusals_left;
            return 0;
        }
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

// A separate program with its own window and message loop, because the session asks other
// applications before it ends.
int refuser_main(HINSTANCE inst, HINSTANCE, LPSTR, int show)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = refuser_proc;
    wc.hInstance = inst;
    wc.lpszClassName = "HubRefuser";
    RegisterClass(&wc);
    HWND hwnd
        = CreateWindow("HubRefuser", "Refuser", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, 0, 0, inst, nullptr);
    ShowWindow(hwnd, show);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return 0;
}

win16::kernel::Module const RefuserModule { .name = "HUBREFUS", .win_main = refuser_main };

// Belongs to the task that is running, so it is called inside the lambdas that run_program
// executes.
HINSTANCE own_instance() { return win16::kernel::current_task()->instance; }

// Expected texts are written in UTF-8 here and compared as the Big5 bytes that the program shows.
std::string big5(char const* utf8) { return win16::utf8_to_code_page(950, utf8); }

class Hub : public ConfigMachine {
protected:
    void start_refuser(int refusals)
    {
        run_program([] {});
        // The counters are globals and would otherwise carry over from the case before.
        g_refusals_left = refusals;
        g_queries = 0;
        // The EXE file is just a stub with the module's name, and the code comes from the
        // registered module, so both must exist before exec_program. A result above 32 means that
        // the program started.
        win16::kernel::register_module(RefuserModule);
        auto stub = win16::make_module_stub("HUBREFUS", 256);
        put("C/WINDOWS/HUBREFUS.EXE", std::string(stub.begin(), stub.end()));
        ASSERT_GT(win16::kernel::exec_program("C:\\WINDOWS\\HUBREFUS.EXE", SW_SHOWNORMAL), 32u);
        // Lets the refuser create its window and reach its message loop; without a window it could
        // not refuse.
        win16::user::run_until_settled();
    }
};

TEST_F(Hub, RefusedRestartRemindsUntilNoApplicationRefuses)
{
    struct Case {
        short windows_type;
        std::string caption;
        std::string reminder;
    };
    Case const cases[] = {
        { 0, "Vistrel Q472 Setup", "Please end all applications." },
        { 2, big5("Vistrel Q472 系統設定"), big5("請結束所有的程式.") },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.windows_type);
        make_machine({});
        start_refuser(2);
        // A static can be read by a lambda that captures nothing. It is assigned on its own line
        // because an initializer would run once and leave the second case with type 0.
        static short s_type;
        s_type = c.windows_type;
        // The configuration is written, then Yes to the restart (the first button).
        auto boxes = run_program([] {
            vqmode::WindowsType = s_type;
            // The test enters below WinMain, so it sets the instance and creates the main window
            // itself.
            hAppInstance = own_instance();
            ASSERT_TRUE(vqmode::CreateMainWindow(hAppInstance, 0, SW_SHOWNORMAL));
            MSG msg;
            // Throws away commands already queued for the main window, so the hub acts on the
            // CMD_COPYDONE sent below and not on an earlier step.
            while (PeekMessage(&msg, vqmode::hMainWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) { }
            SendMessage(vqmode::hMainWnd, WM_COMMAND, CMD_COPYDONE, 0);
        });
        // The restart question, then one reminder for each of the two refusals. The third query is
        // accepted and brings no box.
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[0].style, UINT(MB_YESNO | MB_ICONQUESTION));
        for (size_t i = 1; i < boxes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(boxes[i].caption, c.caption);
            EXPECT_EQ(boxes[i].text, c.reminder);
            EXPECT_EQ(boxes[i].style, UINT(MB_OK | MB_ICONINFORMATION));
        }
        EXPECT_EQ(g_queries, 3);
        EXPECT_EQ(m_session->pending(), win16::session::Ending::Restart);
        EXPECT_NE(get("C/WINDOWS/SYSTEM.INI").find("ResolutionID=102"), std::string::npos);
    }
}

TEST_F(Hub, ModeDialogThatCannotBeMadeEndsTheRunWithTheFailureBox)
{
    // This task's module carries no dialog templates, so CreateDialog fails as it would
    // for a damaged executable.
    auto boxes = run_program([] {
        char szCmdLine[] = "SETUP";
        vqmode::WinMain(own_instance(), 0, szCmdLine, SW_SHOWNORMAL);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Vistrel Q472 Setup");
    EXPECT_EQ(boxes[0].text, "The Vistrel Q472 drivers have not setup successfully.");
    EXPECT_EQ(boxes[0].style, UINT(MB_OK | MB_ICONSTOP));
}

TEST_F(Hub, CardCheckBoxIsAStopBoxInTheEditionsLanguage)
{
    struct Case {
        char const* what;
        bool signature;
        std::uint8_t cr30;
        char const* windows_type;
        std::string caption;
        std::string text;
    };
    // The first two rows each spoil one condition: the BIOS signature is missing, or it is present
    // but CR30 reads 0x90. Either is enough to reject the card. The third repeats the first in
    // Chinese.
    Case const cases[] = {
        { "no signature", false, 0xE1, "0", "Vistrel Q472 Setup", "Invalid display card!" },
        { "other chip", true, 0x90, "0", "Vistrel Q472 Setup", "Invalid display card!" },
        { "no signature, Chinese", false, 0xE1, "2", big5("Vistrel Q472 系統設定"),
            big5("找不到 Vistrel Q472 顯示卡!") },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        pc::Profile profile;
        if (!c.signature)
            profile.bios_signature_offset.reset();
        profile.chip_cr30 = c.cr30;
        make_machine(profile);
        // Written to SYSTEM.INI and not to the variable, because WinMain runs from its start here
        // and takes the edition from the file. It must follow make_machine, which sets up the
        // machine that holds the file.
        WritePrivateProfileString("VQ472A.DRV", "WindowsType", c.windows_type, "SYSTEM.INI");
        auto boxes = run_program([] {
            char szCmdLine[] = "SETUP";
            vqmode::WinMain(own_instance(), 0, szCmdLine, SW_SHOWNORMAL);
            // The check comes before any window is made, so both handles are still null when
            // WinMain returns.
            EXPECT_EQ(vqmode::hMainWnd, HWND(0));
            EXPECT_EQ(vqmode::hModeDlg, HWND(0));
        });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].style, UINT(MB_OK | MB_ICONSTOP));
    }
}

}
