// What follows the last file: the group request to whichever DDE server answered last, the
// settings written whether or not one answered, the end on the acknowledgement, the end
// when SYSTEM.INI refuses a deletion, and the items of the new group started from it.
#include "install/tests/flow/install_session.h"

#include "app/machine_template.h"
#include "win16/host/lookup.h"
#include "win16/host/programs.h"
#include "win16/host/screen.h"

namespace {

using installtest::InstallSession;
namespace fs = installtest::fs;

// The whole request travels as one execute string. CreateGroup and ShowGroup come before the
// AddItem commands, which add to the group that is active at that moment.
constexpr char EnglishCommand[] = "[CreateGroup(Vistrel Q472 Utilities)][ShowGroup(Vistrel Q472 Utilities,1)]"
                                  "[AddItem(C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP,Norrant Vistrel Q472 Setup,"
                                  "C:\\WINDOWS\\SYSTEM\\VQ472A.EXE,0)]"
                                  "[AddItem(DIMWELL.EXE,Norrant Vistrel Q472 Power Saver,DIMWELL.EXE,0)]";
// The form in which the session logs a box: caption, bar, text. Searching the log finds a box even
// after it has been closed.
constexpr char SuccessLine[]
    = "box: Vistrel Q472 Installer | The Vistrel Q472 drivers have been successfully installed.";

// A DDE server for PROGMAN/PROGMAN that is not Program Manager: it answers every initiate
// and acknowledges every command, and keeps what it saw.
struct ServerLog {
    // In order of answering. All running copies of the server append to this one log, so the last
    // element is the window that answered last.
    std::vector<HWND> answered;
    HWND executed = 0;
    std::string command;
} g_servers;

// Plays the server's side of the DDE exchange: the initiate is answered during the call, the
// execute is recorded and then acknowledged by a posted message.
LRESULT ServerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DDE_INITIATE: {
        char application[16] = {};
        char topic[16] = {};
        // An initiate carries the application atom in the low word and the topic atom in the high
        // word. Both names must match, in any case, or the server stays silent.
        GlobalGetAtomName(LOWORD(lParam), application, sizeof application);
        GlobalGetAtomName(HIWORD(lParam), topic, sizeof topic);
        if (lstrcmpi(application, "PROGMAN") == 0 && lstrcmpi(topic, "PROGMAN") == 0) {
            g_servers.answered.push_back(hwnd);
            // This acknowledgement is sent, not posted: the client collects its answers while its
            // own initiate is still being sent out. The reply carries atoms added for it, not
            // those of the request.
            SendMessage(static_cast<HWND>(wParam), WM_DDE_ACK, hwnd,
                MAKELPARAM(GlobalAddAtom("PROGMAN"), GlobalAddAtom("PROGMAN")));
        }
        return 0;
    }
    case WM_DDE_EXECUTE: {
        HGLOBAL block = HIWORD(lParam);
        if (auto* text = static_cast<LPSTR>(GlobalLock(block))) {
            // The text is copied here because the pointer holds only while the block is locked.
            g_servers.command = text;
            GlobalUnlock(block);
        }
        g_servers.executed = hwnd;
        // 0x8000 is the bit for a positive acknowledgement. The block's handle goes back with it,
        // so the sender can tell which command was carried out and release the memory.
        PostMessage(static_cast<HWND>(wParam), WM_DDE_ACK, hwnd, MAKELPARAM(0x8000, block));
        return 0;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int ServerMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int)
{
    // Instances of a Win16 program share its window classes, so only the first copy registers; a
    // second registration would fail.
    if (!previous) {
        WNDCLASS wc {};
        wc.lpfnWndProc = ServerProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = "DdeTestServer";
        RegisterClass(&wc);
    }
    // A top-level window, though never shown, so that an initiate broadcast to all top-level
    // windows reaches it.
    if (!CreateWindow(
            "DdeTestServer", "DDE test server", WS_OVERLAPPED, 0, 0, 40, 40, 0, 0, instance, nullptr))
        return 1;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    return 0;
}

class InstallGroup : public InstallSession {
protected:
    void put_server()
    {
        // The program is registered with the host under the name that the stub file in the Windows
        // directory bears, and WinExec starts it by that file name. Call this after
        // make_machine(), as it writes into the machine's directory.
        win16::host::add_program("DDETEST", ServerMain);
        auto stub = win16::host::make_module_stub("DDETEST", 256);
        installtest::write_text(windows() / "DDETEST.EXE", std::string(stub.begin(), stub.end()));
        // The log is a global that outlives a test, so answers from an earlier one are dropped.
        g_servers = {};
    }
    void add_to_system_ini(std::string const& overlay)
    {
        fs::path file = windows() / "SYSTEM.INI";
        // Merged rather than overwritten, so the rest of the machine's SYSTEM.INI stays as it was.
        installtest::write_text(file, app::merge_ini_text(installtest::read_text(file), overlay));
    }
    // The display keys a previous setup leaves, all of which the installer removes.
    void seed_display_keys()
    {
        add_to_system_ini(
            "[drivers]\r\nDCI=dciman.drv\r\n[DISPLAY]\r\ndefault-aperture=1\r\ndesktop_x=1024\r\n"
            "desktop_y=768\r\nCR41=12\r\nCR52=34\r\nCR5B=0\r\n");
    }
    struct Key {
        char const* section;
        char const* key;
    };
    // These keys go only after the server's acknowledgement. default-aperture is seeded too but
    // left out here, because it goes earlier, with the settings, even when no server answers.
    static constexpr Key FinishKeys[] = { { "drivers", "DCI" }, { "DISPLAY", "desktop_x" },
        { "DISPLAY", "desktop_y" }, { "DISPLAY", "CR41" }, { "DISPLAY", "CR52" }, { "DISPLAY", "CR5B" } };
    // Checks what is written after the last file regardless of any server. One code serves as both
    // the language and WindowsType.
    void expect_seeded_settings(char const* code)
    {
        EXPECT_EQ(profile("WIN.INI", "Dimwell", "language"), code);
        EXPECT_EQ(profile("SYSTEM.INI", "VQ472A.DRV", "WindowsType"), code);
        EXPECT_EQ(profile("SYSTEM.INI", "VQ472A.DRV", "ResolutionID"), "101");
        EXPECT_EQ(profile("SYSTEM.INI", "VQ472A.DRV", "ColorsID"), "111");
        EXPECT_EQ(profile("SYSTEM.INI", "VQ472A.DRV", "FontID"), "121");
        EXPECT_EQ(profile("SYSTEM.INI", "DISPLAY", "default-aperture"), "(none)");
    }
    // The screen colour of a point of the progress bar, in the control's coordinates.
    std::uint32_t bar_pixel(HWND bar, int x, int y)
    {
        POINT pt { x, y };
        ClientToScreen(bar, &pt);
        return win16::host::screen().pixel(pt.x, pt.y);
    }
};

TEST_F(InstallGroup, WithoutProgramManagerTheSettingsAreWrittenAndCancelEndsIt)
{
    make_machine();
    without_program_manager();
    seed_display_keys();
    start_install();
    // Confirms the starting point: with Program Manager present its acknowledgement would end the
    // installation and close the dialog.
    ASSERT_TRUE(win16::host::program_groups().empty());
    click(IDC_OK);

    // Command 102 has run: nothing answered, so the copy dialog stays at 100 per cent.
    HWND dialog = current_dialog();
    ASSERT_NE(dialog, 0);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(in_installer([] { return install::CopyActive; }), 0);
    EXPECT_EQ(in_installer([] { return install::BytesDone == install::BytesTotal; }), true);
    expect_seeded_settings("0");
    for (auto const& k : FinishKeys) {
        SCOPED_TRACE(k.key);
        // Without an acknowledgement the clean-up does not run, so all the seeded keys in this
        // table are still there.
        EXPECT_NE(profile("SYSTEM.INI", k.section, k.key), "(none)");
    }
    EXPECT_FALSE(fs::exists(windows() / "VISTRELQ.GRP"));
    EXPECT_EQ(profile("PROGMAN.INI", "Groups", "Group1"), "C:\\WINDOWS\\MAIN.GRP");
    EXPECT_EQ(profile("PROGMAN.INI", "Groups", "Group2"), "(none)");
    EXPECT_TRUE(lines_starting("box: ").empty()) << log();

    // A second start while the copy dialog waits brings that dialog up and ends at once.
    HWND bar = GetDlgItem(dialog, IDC_PROGRESS);
    RECT r;
    GetClientRect(bar, &r);
    // The last inner column turns red only at 100 per cent.
    EXPECT_EQ(bar_pixel(bar, r.right - 2, 1), 0xFF0000u);
    // WinExec reports success by a value above 32; smaller ones are error codes.
    EXPECT_GT(WinExec("A:\\INSTALL.EXE", SW_SHOWNORMAL), 32u);
    settle();
    // Two starts and an end with code 0 while the first instance still holds its dialog: the one
    // that ended is the second.
    EXPECT_EQ(lines_starting("task: start INSTALL").size(), 2u) << log();
    EXPECT_TRUE(logged("task: end INSTALL 0"));
    EXPECT_EQ(current_dialog(), dialog);

    click(IDC_CANCEL);
    auto question = box();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->owner, dialog);
    answer(IDYES);
    // Counted rather than asked of installer_ended(), which has been true since the second start
    // ended.
    EXPECT_EQ(lines_starting("task: end INSTALL 0").size(), 2u) << log();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(FindWindow(INSTALL_CLASS, nullptr));
}

TEST_F(InstallGroup, TheCommandGoesToTheServerThatAnsweredLast)
{
    make_machine();
    // Leaves the two test servers as the only ones to answer.
    without_program_manager();
    seed_display_keys();
    put_server();
    start_install();
    // Started after the session is up, which WinExec needs, but before OK, so both windows exist
    // when the installer looks for a server.
    ASSERT_GT(WinExec("DDETEST.EXE", SW_SHOWNORMAL), 32u);
    ASSERT_GT(WinExec("DDETEST.EXE", SW_SHOWNORMAL), 32u);
    settle();
    click(IDC_OK);

    ASSERT_EQ(g_servers.answered.size(), 2u);
    EXPECT_NE(g_servers.answered[0], g_servers.answered[1]);
    // Each answer replaces the one before it, so the command goes to the second window alone.
    EXPECT_EQ(g_servers.executed, g_servers.answered[1]);
    EXPECT_EQ(g_servers.command, EnglishCommand);
    // The acknowledgement finishes the installation: the keys go, success is reported.
    auto done = box();
    ASSERT_TRUE(done) << log();
    EXPECT_EQ(done->text, "The Vistrel Q472 drivers have been successfully installed.");
    EXPECT_EQ(done->style, UINT(MB_OK | MB_ICONINFORMATION));
    // The copy dialog is already closed while the success box is still waiting. The variable can
    // be read because the open box keeps the task alive.
    EXPECT_EQ(current_dialog(), 0);
    for (auto const& k : FinishKeys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(profile("SYSTEM.INI", k.section, k.key), "(none)");
    }
    expect_seeded_settings("0");
    answer(IDOK);
    EXPECT_TRUE(installer_ended());
}

TEST_F(InstallGroup, RefusedDeletionEndsTheInstallerWithItsFailureMessage)
{
    make_machine();
    seed_display_keys();
    start_install();
    // SYSTEM.INI can be read but not replaced, so the first deletion fails.
    ASSERT_EQ(_dos_setfileattr("C:\\WINDOWS\\SYSTEM.INI", _A_RDONLY), 0u);
    click(IDC_OK);

    auto failed = box();
    ASSERT_TRUE(failed) << log();
    EXPECT_EQ(failed->caption, "Vistrel Q472 Installer");
    EXPECT_EQ(failed->text, "The Vistrel Q472 drivers have not been successfully installed.");
    EXPECT_EQ(failed->style, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(current_dialog(), 0);
    answer(IDOK);
    // The failure, too, ends the task with code 0, so the exit code does not tell it from a
    // success; the box does.
    EXPECT_TRUE(installer_ended()) << log();
    EXPECT_FALSE(FindWindow(INSTALL_CLASS, nullptr));
    // Looks through the whole log, so a success box shown at any moment would be found.
    EXPECT_FALSE(logged(SuccessLine));
    // DCI keeps its seeded value, as the deletion was refused.
    EXPECT_EQ(profile("SYSTEM.INI", "drivers", "DCI"), "dciman.drv");
    // The group was made before (after the template's Main): only the clean-up of
    // SYSTEM.INI is missing.
    EXPECT_EQ(win16::host::program_groups().size(), 2u);
}

TEST_F(InstallGroup, GroupOfTheEditionHoldsTwoItemsThatStartFromTheRightPlaces)
{
    struct Case {
        pc::Edition edition;
        int button;
        char const* group;
        char const* setup_title;
        char const* saver_title;
        char const* success;
    };
    // The button belongs to the edition: 240 with the US machine, 242 with the Chinese one. It
    // must be clicked before OK to choose the language of the group and messages.
    const Case cases[] = {
        { pc::Edition::Us, 240, "Vistrel Q472 Utilities", "Norrant Vistrel Q472 Setup",
            "Norrant Vistrel Q472 Power Saver",
            "The Vistrel Q472 drivers have been successfully installed." },
        { pc::Edition::Zh, 242, "Vistrel Q472 應用程式", "系統設定", "省電管理員",
            "Vistrel Q472 驅動程式安裝完成." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.group);
        make_machine(c.edition);
        start_install();
        click(c.button);
        click(IDC_OK);
        auto done = box();
        ASSERT_TRUE(done) << log();
        EXPECT_EQ(done->text, c.success);
        answer(IDOK);
        ASSERT_TRUE(installer_ended()) << log();

        // The new group comes after the template's Main group, as the next group number.
        auto groups = win16::host::program_groups();
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].file, "C:\\WINDOWS\\MAIN.GRP");
        auto const& made = groups[1];
        // Group and item names come in the session's code page and are converted before comparing
        // with the UTF-8 texts above; command lines are plain ASCII and need no conversion.
        EXPECT_EQ(to_utf8(made.name), c.group);
        ASSERT_EQ(made.items.size(), 2u);
        EXPECT_EQ(to_utf8(made.items[0].title), c.setup_title);
        EXPECT_EQ(made.items[0].command_line, "C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP");
        EXPECT_EQ(to_utf8(made.items[1].title), c.saver_title);
        EXPECT_EQ(made.items[1].command_line, "DIMWELL.EXE");
        // PROGMAN.INI lists the group in its order.
        std::string order = profile("PROGMAN.INI", "Settings", "Order");
        EXPECT_NE(order.find('2'), std::string::npos) << order;
        // Only the file names are compared, not the directories.
        EXPECT_EQ(fs::path(profile("PROGMAN.INI", "Groups", "Group2")).filename(), fs::path(made.file).filename());

        struct Item {
            char const* title;
            char const* started;
            char const* command_line;
        };
        // The blank after DIMWELL in the log text ends the program's name, as that item passes no
        // arguments; the setup item must pass SETUP.
        const Item items[] = {
            { c.setup_title, "task: start VQ472A SETUP", "C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP" },
            { c.saver_title, "task: start DIMWELL ", "DIMWELL.EXE" },
        };
        for (auto const& item : items) {
            SCOPED_TRACE(item.title);
            auto point = win16::host::program_item_point(to_session(item.title));
            ASSERT_TRUE(point);
            // Two clicks at one point, with no settling between them, make the double-click that
            // opens an item.
            for (int i = 0; i < 2; ++i) {
                win16::host::click_at(point->x, point->y);
            }
            settle();
            auto launch = win16::host::last_item_launch();
            ASSERT_TRUE(launch);
            EXPECT_EQ(launch->command_line, item.command_line);
            EXPECT_GT(launch->result, 32u);
            EXPECT_TRUE(logged(item.started)) << log();
            // What the program opened could cover the other item; each starts on its own.
            make_machine(c.edition);
            start_install();
            click(c.button);
            click(IDC_OK);
            answer(IDOK);
        }
    }
}

}
