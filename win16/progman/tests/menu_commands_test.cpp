// Program Manager's menu bar driven from the keyboard as a person drives it: File > Run
// starting a command line or answering with the box for its WinExec error, Exit Windows
// asking first, the options kept in PROGMAN.INI, the Window menu's groups, Delete, and the
// main window maximised and restored.
#include "progman_fixture.h"

#include "win16/kernel/module_stub.h"
#include "win16/user/controls/control.h"
#include "win16/user/keyboard.h"
#include "win16/user/msgbox.h"

namespace progman_test {
namespace {

    using ProgmanMenus = KeyboardProgman;

    TEST_F(ProgmanMenus, FileRunStartsTheCommandLineOrShowsTheBoxForItsError)
    {
        // GOOD.EXE holds a stub naming this module, so running it reaches ran_main, while TEXT.EXE
        // exists but is no program.
        win16::kernel::register_module({ .name = "RUNPROG", .win_main = ran_main });
        auto stub = win16::make_module_stub("RUNPROG");
        m_dos.put("C/APPS/GOOD.EXE", std::string(stub.begin(), stub.end()));
        m_dos.put("C/APPS/TEXT.EXE", "plain text, no program");
        start_progman();
        // The string in "started" is the argument text followed by the show command: 1 for a
        // normal window, 7 for one started minimised and inactive. The failing rows cover
        // WinExec's file not found, path not found and bad format. In each row exactly one of
        // "started" and "box" is set.
        struct Row {
            char const* command_line;
            bool minimized;
            char const* started; // what the program was given, or null
            char const* box; // the box Program Manager shows, or null
        } const rows[] = {
            { "C:\\APPS\\GOOD.EXE first", false, "first 1", nullptr },
            { "C:\\APPS\\GOOD.EXE second", true, "second 7", nullptr },
            { "C:\\APPS\\MISSING.EXE", false, nullptr,
                "Cannot find file C:\\APPS\\MISSING.EXE (or one of its components). Check to ensure the path "
                "and filename are correct and that all required libraries are available." },
            { "C:\\NODIR\\X.EXE", false, nullptr,
                "Cannot find the path of C:\\NODIR\\X.EXE. Check to ensure the path is correct." },
            { "C:\\APPS\\TEXT.EXE", false, nullptr, "Cannot run C:\\APPS\\TEXT.EXE: it is not a valid Windows application." },
        };
        for (auto const& row : rows) {
            SCOPED_TRACE(row.command_line);
            // Cleared for each row, so an entry left by an earlier launch cannot pass for this
            // one.
            g_ran.clear();
            // Keystrokes go to the active window, and the previous row may have left another one
            // active.
            SetActiveWindow(main());
            keys("ALT+F");
            keys("R");
            auto dialog = GetActiveWindow();
            char caption[32] = "";
            GetWindowText(dialog, caption, sizeof caption);
            // Stops here if the dialog did not open, since the typing below would otherwise go to
            // some other window.
            ASSERT_STREQ(caption, "Run");
            type(row.command_line);
            if (row.minimized)
                keys("ALT+M");
            keys("ENTER");
            auto box = win16::user::open_message_box();
            if (row.box) {
                ASSERT_TRUE(box.has_value());
                EXPECT_EQ(box->caption, "Program Manager");
                EXPECT_EQ(box->text, row.box);
                // The style also holds the button set, so it is masked down to the icon bits
                // before comparing.
                EXPECT_EQ(box->style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
                win16::user::press_message_box_button(IDOK);
                win16::user::run_until_settled();
                EXPECT_TRUE(g_ran.empty());
            } else {
                // The text after << is evaluated only when the expectation fails, and then the box
                // exists, so reading it through the optional is valid.
                EXPECT_FALSE(box.has_value()) << box->text;
                // Reached only for rows without a box, which all have a non-null "started" to
                // build the string from.
                EXPECT_EQ(g_ran, std::vector<std::string> { row.started });
            }
            EXPECT_FALSE(IsIconic(main())) << "Minimize on Use is off";
        }
        // ESC leaves the dialog without running anything.
        SetActiveWindow(main());
        keys("ALT+F");
        keys("R");
        type("C:\\APPS\\GOOD.EXE never");
        keys("ESC");
        // The last row cleared the list and started nothing, so an entry here could come only from
        // the cancelled dialog.
        EXPECT_TRUE(g_ran.empty());
        EXPECT_EQ(GetActiveWindow(), main());
    }

    TEST_F(ProgmanMenus, OptionsAreKeptInProgmanIniAndReadAtTheNextStart)
    {
        win16::kernel::register_module({ .name = "RUNPROG", .win_main = ran_main });
        auto stub = win16::make_module_stub("RUNPROG");
        m_dos.put("C/APPS/GOOD.EXE", std::string(stub.begin(), stub.end()));
        start_progman();
        // The items are placed away from the left edge, at x 200 and 300, so that arranging them
        // has to move them.
        send_commands("[CreateGroup(Tools)][AddItem(C:\\APPS\\GOOD.EXE,Good,,,200,100)]"
                      "[AddItem(C:\\APPS\\GOOD.EXE,Second,,,300,100)]");
        ASSERT_EQ(g_status, 0x8000);
        // Options never touched have no key at all, as distinct from the "0" written once they are
        // switched off again.
        for (char const* key : { "AutoArrange", "MinOnRun", "SaveSettings" })
            EXPECT_EQ(ini("Settings", key), "(none)") << key;
        // Each letter is the mnemonic of one option in the Options menu, and choosing it flips
        // that option.
        for (char const* mnemonic : { "A", "M", "S" }) {
            keys("ALT+O");
            keys(mnemonic);
        }
        flush_profiles();
        for (char const* key : { "AutoArrange", "MinOnRun", "SaveSettings" })
            EXPECT_EQ(ini("Settings", key), "1") << key;
        // Auto Arrange put the items into the first cells, in their order.
        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 1u);
        auto first = win16::progman::item_screen_point("Good");
        auto second = win16::progman::item_screen_point("Second");
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->y, second->y);
        EXPECT_LT(first->x, second->x);
        // Item points are in screen coordinates, so the group's client origin is converted as well
        // to measure how far in the first item lies. Left at its given x of 200, it would fail the
        // limit below.
        POINT origin { 0, 0 };
        ClientToScreen(groups[0].window, &origin);
        EXPECT_LT(first->x - origin.x, 76);

        // Read at the next start: the menu shows them checked, and Minimize on Use acts.
        restart_session();
        HMENU options = GetSubMenu(GetMenu(main()), 1);
        // The check marks are set when the menu is about to open. Sending the message by hand
        // brings them up to date without opening it; the low word of the last parameter is the
        // menu's position, and the zero says it is not the system menu.
        SendMessage(main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(options), MAKELPARAM(1, 0));
        for (UINT id : { 201u, 202u, 203u })
            EXPECT_EQ(GetMenuState(options, id, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED)) << id;
        auto pt = win16::progman::item_screen_point("Good");
        ASSERT_TRUE(pt.has_value());
        double_click(*pt);
        EXPECT_EQ(g_ran.size(), 1u);
        // Only the option read from the INI can cause this, as the restarted session has had no
        // menu choice made in it.
        EXPECT_TRUE(IsIconic(main()));
        // The launch minimised the main window, so it is restored before its menu is driven by
        // keys again.
        OpenIcon(main());
        win16::user::run_until_settled();

        // Turned off again, each is written as 0.
        for (char const* mnemonic : { "A", "M", "S" }) {
            SetActiveWindow(main());
            keys("ALT+O");
            keys(mnemonic);
        }
        flush_profiles();
        for (char const* key : { "AutoArrange", "MinOnRun", "SaveSettings" })
            EXPECT_EQ(ini("Settings", key), "0") << key;
    }

    TEST_F(ProgmanMenus, ExitWindowsAsksFirstAndWithSaveSettingsKeepsTheWindowsPlace)
    {
        start_progman();
        // MoveWindow takes a width and height while the INI keeps corners: 30 + 400 and 20 + 300
        // give the 430 and 320 expected later.
        MoveWindow(main(), 30, 20, 400, 300, TRUE);
        win16::user::run_until_settled();
        keys("ALT+F");
        keys("X");
        auto box = win16::user::open_message_box();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->caption, "Exit Windows");
        EXPECT_EQ(box->text, "This will end your Windows session.");
        ASSERT_EQ(box->buttons.size(), 2u);
        // Cancel must leave the session running, which the rest of the test depends on.
        win16::user::press_message_box_button(IDCANCEL);
        win16::user::run_until_settled();
        EXPECT_TRUE(IsWindow(main()));
        flush_profiles();
        EXPECT_EQ(ini("Settings", "Window"), "(none)") << "nothing saved without Save Settings on Exit";

        // Switched on only after the first attempt, so the same exit command is seen both without
        // and with saving.
        keys("ALT+O");
        keys("S");
        keys("ALT+F");
        keys("X");
        ASSERT_TRUE(win16::user::open_message_box().has_value());
        win16::user::press_message_box_button(IDOK);
        win16::user::run_until_settled();
        flush_profiles();
        EXPECT_EQ(ini("Settings", "Window"), "30 20 430 320 0");

        // The next start takes that place.
        restart_session();
        RECT r;
        GetWindowRect(main(), &r);
        EXPECT_EQ(r.left, 30);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.right, 430);
        EXPECT_EQ(r.bottom, 320);
    }

    TEST_F(ProgmanMenus, WindowMenuListsTheGroupsAndCascadeOrTileLaysThemOut)
    {
        start_progman();
        send_commands("[CreateGroup(Alpha)][CreateGroup(Beta)]");
        ASSERT_EQ(g_status, 0x8000);
        HMENU window = GetSubMenu(GetMenu(main()), 2);
        // The group entries are filled in when the menu is about to open, so it has to be told so
        // before they are counted.
        SendMessage(main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), MAKELPARAM(2, 0));
        // Four fixed entries and one for each of the two groups, which puts Alpha at position 4
        // and Beta at 5.
        ASSERT_EQ(GetMenuItemCount(window), 6);
        char label[40] = "";
        GetMenuString(window, 4, label, sizeof label, MF_BYPOSITION);
        EXPECT_STREQ(label, "&1 Alpha");
        GetMenuString(window, 5, label, sizeof label, MF_BYPOSITION);
        EXPECT_STREQ(label, "&2 Beta");
        // Beta was created last and is therefore the active group.
        EXPECT_EQ(GetMenuState(window, 5, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));

        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 2u);
        RECT a, b;
        keys("ALT+W");
        keys("C");
        GetWindowRect(groups[0].window, &a);
        GetWindowRect(groups[1].window, &b);
        // In a cascade each window is shifted right and down by the height of a caption, which
        // keeps the title of the one beneath readable.
        int step = GetSystemMetrics(SM_CYCAPTION);
        EXPECT_EQ(b.left - a.left, step);
        EXPECT_EQ(b.top - a.top, step);
        EXPECT_EQ(b.right - b.left, a.right - a.left);

        keys("ALT+W");
        keys("T");
        GetWindowRect(groups[0].window, &a);
        GetWindowRect(groups[1].window, &b);
        // Tiled, the two groups stand side by side: same top edge, and the first ends no further
        // right than the second begins, so touching edges are allowed.
        EXPECT_EQ(a.top, b.top);
        EXPECT_LE(a.right, b.left);

        // Choosing a group by its number makes it the active one, at the top.
        keys("ALT+W");
        keys("1");
        // GW_CHILD gives the topmost child, so this tests the stacking order and not only the
        // check mark.
        EXPECT_EQ(GetWindow(main(), GW_CHILD), groups[0].window);
        // Sent again because the check marks show the state from when the menu was last prepared.
        SendMessage(main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), MAKELPARAM(2, 0));
        EXPECT_EQ(GetMenuState(window, 4, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
        EXPECT_EQ(GetMenuState(window, 5, MF_BYPOSITION) & MF_CHECKED, 0u);
    }

    TEST_F(ProgmanMenus, DeleteRemovesTheSelectedItemOnceConfirmed)
    {
        start_progman();
        send_commands("[CreateGroup(Tools)][AddItem(C:\\APPS\\ONE.EXE,One)][AddItem(C:\\APPS\\TWO.EXE,Two)]");
        ASSERT_EQ(g_status, 0x8000);
        auto pt = win16::progman::item_screen_point("One");
        ASSERT_TRUE(pt.has_value());
        // A press and release without a second click selects the item, and File > Delete then acts
        // on that selection.
        win16::user::mouse_event(pt->x, pt->y, win16::user::MouseButton::Left, true);
        win16::user::mouse_event(pt->x, pt->y, win16::user::MouseButton::Left, false);
        win16::user::run_until_settled();
        // No comes first: it must keep both the item and its selection, or the second round would
        // not ask about "One" again.
        for (int id : { IDNO, IDYES }) {
            keys("ALT+F");
            keys("D");
            auto box = win16::user::open_message_box();
            ASSERT_TRUE(box.has_value());
            EXPECT_EQ(box->caption, "Delete");
            EXPECT_EQ(box->text, "Are you sure you want to delete the item 'One'?");
            win16::user::press_message_box_button(id);
            win16::user::run_until_settled();
            // The item is still there after No and gone after Yes, so one comparison serves both
            // rounds.
            EXPECT_EQ(win16::progman::item_screen_point("One").has_value(), id == IDNO);
        }
        EXPECT_TRUE(win16::progman::item_screen_point("Two").has_value());
        flush_profiles();
        // Reading the group back from disk shows that the deletion reached the file and not only
        // the window.
        restart_session();
        EXPECT_FALSE(win16::progman::item_screen_point("One").has_value()) << "the group file was rewritten";
    }

    TEST_F(ProgmanMenus, MaximisedItFillsTheScreenAndRestoredItComesBack)
    {
        start_progman();
        send_commands("[CreateGroup(Tools)]");
        RECT before;
        GetWindowRect(main(), &before);
        auto& screen = win16::user::screen();
        auto pixel = [&](int x, int y) { return screen.pixel(x, y) & 0xFFFFFF; };
        // Sampled while the desktop still shows at this point. The same point is covered by the
        // maximised window and must return to this colour after the restore.
        std::uint32_t desktop = pixel(2, 2);
        std::uint32_t caption = 0x000080;

        SendMessage(main(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        win16::user::run_until_settled();
        EXPECT_TRUE(IsZoomed(main()));
        RECT client;
        GetClientRect(main(), &client);
        // The client area spans the full 640 pixels, so a maximised window shows no side frame.
        // Column 639, tested below, is the last one on the screen.
        EXPECT_EQ(client.right, 640);
        EXPECT_EQ(pixel(2, 2), 0xC0C0C0u) << "the system-menu box at the screen's corner";
        EXPECT_EQ(pixel(40, 4), caption) << "the caption along the top";
        EXPECT_EQ(pixel(639, 4), 0xC0C0C0u) << "the restore box at the right end";
        // The groups are laid out again in the larger client area.
        RECT group;
        GetWindowRect(win16::progman::shown_groups()[0].window, &group);
        EXPECT_GT(group.right - group.left, before.right - before.left - 20);

        SendMessage(main(), WM_SYSCOMMAND, SC_RESTORE, 0);
        win16::user::run_until_settled();
        EXPECT_FALSE(IsZoomed(main()));
        RECT after;
        GetWindowRect(main(), &after);
        // All four edges must match, so the place held before maximising has to be remembered
        // exactly.
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        EXPECT_EQ(after.right, before.right);
        EXPECT_EQ(after.bottom, before.bottom);
        EXPECT_EQ(pixel(2, 2), desktop);
        // Measured from the window's own corner, since the caption is no longer at the top of the
        // screen.
        EXPECT_EQ(pixel(before.left + 40, before.top + 6), caption);
    }

}
}
