// Program Manager on the screen: found by its class, minimised and restored, and a double
// click on an item starting its command line in the program's directory.
#include "progman_fixture.h"

#include "win16/kernel/module_stub.h"

namespace progman_test {
namespace {

    // Three kinds of item: a full path with an argument, a bare file name, and one with its own
    // working directory. In the last, the empty icon fields and the -1,-1 position hold their
    // places so that the directory arrives as the seventh field.
    constexpr char UtilityGroup[]
        = "[CreateGroup(Vistrel Q472 Utilities)][ShowGroup(Vistrel Q472 Utilities,1)]"
          "[AddItem(C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP,Norrant Vistrel Q472 "
          "Setup,C:\\WINDOWS\\SYSTEM\\VQ472A.EXE,0)]"
          "[AddItem(DIMWELL.EXE,Norrant Vistrel Q472 Power Saver,DIMWELL.EXE,0)]"
          "[AddItem(C:\\DATA\\REPORT.EXE,Report,,,-1,-1,C:\\DATA\\WORK)]";

    TEST_F(Progman, DoubleClickOnAnItemStartsItsCommandLineInTheProgramsDirectory)
    {
        // These files cannot really run and REPORT.EXE does not exist at all. That is enough here,
        // since a launch is recorded even when it fails and only its command line and directory
        // are compared.
        m_dos.put("C/WINDOWS/SYSTEM/VQ472A.EXE", "MZ");
        m_dos.put("C/WINDOWS/DIMWELL.EXE", "MZ");
        std::filesystem::create_directories(m_dos.c() / "DATA" / "WORK");
        start_progman();
        send_commands(UtilityGroup);
        ASSERT_EQ(g_status, 0x8000);
        struct Case {
            char const* title;
            char const* command_line;
            char const* directory;
        } const cases[] = {
            { "Norrant Vistrel Q472 Setup", "C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP", "C:\\WINDOWS\\SYSTEM" },
            // A bare name is looked for as WinExec does and starts where it was found.
            { "norrant vistrel q472 power saver", "DIMWELL.EXE", "C:\\WINDOWS" },
            // A working directory given with the item wins.
            { "Report", "C:\\DATA\\REPORT.EXE", "C:\\DATA\\WORK" },
        };
        // The second title is written in lower case, so the lookup by title must ignore case.
        for (auto const& c : cases) {
            SCOPED_TRACE(c.title);
            auto pt = win16::progman::item_screen_point(c.title);
            ASSERT_TRUE(pt.has_value());
            double_click(*pt);
            auto launch = win16::progman::last_item_launch();
            ASSERT_TRUE(launch.has_value());
            EXPECT_EQ(launch->command_line, c.command_line);
            EXPECT_EQ(launch->directory, c.directory);
        }
        EXPECT_FALSE(win16::progman::item_screen_point("No such item").has_value());
    }

    // Outlives a single test, so a test that uses it clears it first.
    std::vector<std::string> g_started;

    // Notes its arguments and the current directory as the started program itself sees them, then
    // returns at once so that its task ends.
    int started_main(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
    {
        char dir[80] = "";
        _getdcwd(0, dir, sizeof dir);
        g_started.push_back(std::string(lpCmdLine) + " in " + dir);
        return 0;
    }

    TEST_F(Progman, DoubleClickRunsTheItemsProgramThroughWinExec)
    {
        g_started.clear();
        // The stub written to disk carries only the module name; starting such a file runs the
        // entry point registered here under that name.
        win16::kernel::register_module({ .name = "ITEMPROG", .win_main = started_main });
        auto stub = win16::make_module_stub("ITEMPROG");
        std::string bytes(stub.begin(), stub.end());
        m_dos.put("C/WINDOWS/SYSTEM/VQ472A.EXE", bytes);
        // Both files hold the same stub, so the two launches are told apart only by the arguments
        // and directory that started_main records.
        m_dos.put("C/WINDOWS/DIMWELL.EXE", bytes);
        std::filesystem::create_directories(m_dos.c() / "DATA" / "WORK");
        start_progman();
        send_commands(UtilityGroup);
        for (char const* title :
            { "Norrant Vistrel Q472 Setup", "Norrant Vistrel Q472 Power Saver", "Report" }) {
            auto pt = win16::progman::item_screen_point(title);
            ASSERT_TRUE(pt.has_value());
            double_click(*pt);
        }
        // DIMWELL.EXE has no arguments, so its entry begins with the blank before "in". The third
        // double click adds nothing because its program never starts.
        EXPECT_EQ(
            g_started, (std::vector<std::string> { "SETUP in C:\\WINDOWS\\SYSTEM", " in C:\\WINDOWS" }));
        // REPORT.EXE is not on the disk: WinExec's "file not found".
        auto launch = win16::progman::last_item_launch();
        ASSERT_TRUE(launch.has_value());
        EXPECT_EQ(launch->result, 2);
    }

    TEST_F(Progman, ASingleClickStartsNothing)
    {
        start_progman();
        send_commands(UtilityGroup);
        auto pt = win16::progman::item_screen_point("Report");
        ASSERT_TRUE(pt.has_value());
        win16::user::mouse_event(pt->x, pt->y, win16::user::MouseButton::Left, true);
        win16::user::mouse_event(pt->x, pt->y, win16::user::MouseButton::Left, false);
        // Lets the queued mouse messages be handled first; otherwise the check below could pass
        // merely because nothing had been processed yet.
        win16::user::run_until_settled();
        EXPECT_FALSE(win16::progman::last_item_launch().has_value());
    }

    TEST_F(Progman, MinimisedItHidesItsItemsAndOpenIconBringsThemBack)
    {
        start_progman();
        send_commands(UtilityGroup);
        // Window class names are matched without regard to case, and a null title accepts any
        // window of the class. The lookup by title alone must reach the same window.
        HWND main = FindWindow("PROGMAN", nullptr);
        ASSERT_NE(main, 0);
        EXPECT_EQ(FindWindow(nullptr, "Program Manager"), main);

        SendMessage(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        win16::user::run_until_settled();
        EXPECT_TRUE(IsIconic(main));
        // A minimised main window leaves its items without a screen point, even though their group
        // was open.
        EXPECT_FALSE(win16::progman::item_screen_point("Report").has_value());

        EXPECT_TRUE(OpenIcon(main));
        win16::user::run_until_settled();
        EXPECT_FALSE(IsIconic(main));
        EXPECT_TRUE(win16::progman::item_screen_point("Report").has_value());

        // CloseWindow minimises a window and does not destroy it. The state is tested straight
        // away, without letting messages run.
        CloseWindow(main);
        EXPECT_TRUE(IsIconic(main));
        // Minimised, it still serves DDE.
        send_commands("[CreateGroup(Second)]");
        EXPECT_EQ(g_status, 0x8000);
    }

    TEST_F(Progman, ASecondStartBringsTheFirstForwardInsteadOfAnotherWindow)
    {
        start_progman();
        HWND main = FindWindow("Progman", "Program Manager");
        // Minimised first, so that the second start has a visible effect: bringing the first
        // window forward must also restore it.
        CloseWindow(main);
        start_progman();
        EXPECT_FALSE(IsIconic(main));
        int count = 0;
        // Walks all top-level windows, because FindWindow stops at the first match and could not
        // reveal a second one.
        for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            char name[32] = "";
            GetClassName(h, name, sizeof name);
            count += lstrcmpi(name, "Progman") == 0 ? 1 : 0;
        }
        EXPECT_EQ(count, 1);
        // The second start must have ended its own task too, not just gone without a window.
        EXPECT_EQ(win16::kernel::tasks().size(), 1u);
    }

}
}
