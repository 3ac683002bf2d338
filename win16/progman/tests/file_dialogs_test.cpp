// File > New, Move, Copy and Properties driven from the keyboard as a person drives them, with
// the group files and PROGMAN.INI read back afterwards, and the accelerators the menus name.
#include "progman_fixture.h"

#include "win16/kernel/module_stub.h"
#include "win16/user/controls/control.h"
#include "win16/user/keyboard.h"
#include "win16/user/msgbox.h"

namespace progman_test {
namespace {

    class ProgmanFileDialogs : public KeyboardProgman {
    protected:
        void SetUp() override
        {
            KeyboardProgman::SetUp();
            // The name ties three things together: the module registered here, the stub made for
            // it and the file C:\APPS\GOOD.EXE that holds the stub. Starting that file runs
            // ran_main, which notes each start in g_ran. A different name in either place would
            // break the link.
            win16::kernel::register_module({ .name = "RUNPROG", .win_main = ran_main });
            auto stub = win16::make_module_stub("RUNPROG");
            m_dos.put("C/APPS/GOOD.EXE", std::string(stub.begin(), stub.end()));
        }

        static std::string active_caption()
        {
            // The buffer starts empty, so the result is an empty string when there is no window to
            // ask. This also reads the caption of a message box, which is an active window like a
            // dialog.
            char caption[64] = "";
            GetWindowText(GetActiveWindow(), caption, sizeof caption);
            return caption;
        }

        static std::string field(int id)
        {
            // The control is looked up in whatever window is active, so check active_caption
            // first: with another window in front, the id would not find the box meant.
            char text[256] = "";
            GetDlgItemText(GetActiveWindow(), id, text, sizeof text);
            return text;
        }


        // A click on the item with this title, which selects it and its group.
        static void select(char const* title)
        {
            auto pt = win16::progman::item_screen_point(title);
            // A failing ASSERT leaves only this helper, not the test that called it, which then
            // goes on with the old selection.
            ASSERT_TRUE(pt.has_value()) << title;
            // The press and the release fall on the same point, so they make a click and not a
            // drag. Events wait in a queue, and nothing is selected until the run below has
            // handled them.
            win16::user::mouse_event(pt->x, pt->y, win16::user::MouseButton::Left, true);
            win16::user::mouse_event(pt->x, pt->y, win16::user::MouseButton::Left, false);
            win16::user::run_until_settled();
        }

        // The host text of a group file in C:\WINDOWS.
        std::string group_file(char const* name) const { return m_dos.get(std::string("C/WINDOWS/") + name); }

        static std::vector<std::string> titles(size_t group)
        {
            auto groups = win16::progman::shown_groups();
            std::vector<std::string> out;
            // A group number past the end gives an empty list, just as a group without items does.
            if (group < groups.size()) {
                for (auto const& item : groups[group].items)
                    out.push_back(item.title);
            }
            return out;
        }

        static constexpr int DescriptionBox = 521;
        static constexpr int GroupFileBox = 522;
        static constexpr int CommandLineBox = 523;
    };

    TEST_F(ProgmanFileDialogs, NewMakesAGroupThenAnItemThatEnterStartsAndBothOutliveTheSession)
    {
        start_progman();
        // ALT+F opens the File menu and N picks New from it.
        keys("ALT+F");
        keys("N");
        ASSERT_EQ(active_caption(), "New Program Object");
        // 511 is the choice of a group and 512 that of an item. An item needs a group to go into,
        // so 512 is disabled until there is one.
        EXPECT_EQ(IsDlgButtonChecked(GetActiveWindow(), 511), 1u) << "no group yet: only a group can be made";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(GetActiveWindow(), 512)));
        keys("ENTER");
        ASSERT_EQ(active_caption(), "Program Group Properties");
        // The group file box is left empty, so the file name is made from the description: Tools
        // gives C:\WINDOWS\TOOLS.GRP.
        type("Tools");
        keys("ENTER");
        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].name, "Tools");
        EXPECT_EQ(groups[0].file, "C:\\WINDOWS\\TOOLS.GRP");
        // Pending profile writes have to reach PROGMAN.INI before it is read back.
        flush_profiles();
        EXPECT_EQ(ini("Groups", "Group1"), "C:\\WINDOWS\\TOOLS.GRP");
        // Order lists groups by their number, so "1" stands for the Group1 entry checked above.
        EXPECT_EQ(ini("Settings", "Order"), "1");
        EXPECT_NE(group_file("TOOLS.GRP").find("Name=Tools\r\n"), std::string::npos);

        // With a group open, New offers an item first. A missing command line is asked for.
        keys("ALT+F");
        keys("N");
        EXPECT_EQ(IsDlgButtonChecked(GetActiveWindow(), 512), 1u);
        keys("ENTER");
        ASSERT_EQ(active_caption(), "Program Item Properties");
        type("Good");
        // Enter with an empty command line leaves the dialog open behind a message box. "Good"
        // stays in the description, and afterwards the focus is in the command line box, so the
        // next typing goes there without a Tab.
        keys("ENTER");
        auto box = win16::user::open_message_box();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, "Type the command line of the program the item starts.");
        win16::user::press_message_box_button(IDOK);
        win16::user::run_until_settled();
        ASSERT_EQ(active_caption(), "Program Item Properties");
        type("C:\\APPS\\GOOD.EXE first");
        keys("ENTER");
        EXPECT_EQ(titles(0), std::vector<std::string> { "Good" });
        auto text = group_file("TOOLS.GRP");
        EXPECT_NE(text.find("[Item]\r\nCommand=C:\\APPS\\GOOD.EXE first\r\nTitle=Good\r\n"), std::string::npos) << text;

        // The new item is the selected one: Enter opens it.
        keys("ENTER");
        // Each entry in g_ran is the program's arguments followed by its show value; 1 is the
        // normal window.
        EXPECT_EQ(g_ran, std::vector<std::string> { "first 1" });

        restart_session();
        EXPECT_EQ(titles(0), std::vector<std::string> { "Good" });
        // The start before the restart left the same text here, so without this the check below
        // could not tell a new start from the old one.
        g_ran.clear();
        double_click(*win16::progman::item_screen_point("Good"));
        EXPECT_EQ(g_ran, std::vector<std::string> { "first 1" });
    }

    TEST_F(ProgmanFileDialogs, NewGroupTakesAnExistingGroupFileBackAndRefusesATakenName)
    {
        start_progman();
        send_commands("[CreateGroup(Games)][AddItem(C:\\APPS\\GOOD.EXE,Solo)][DeleteGroup(Games)]");
        ASSERT_EQ(g_status, 0x8000);
        // The group file of a deleted group is gone; one kept elsewhere comes back whole.
        send_commands("[CreateGroup(Games,C:\\KEEP.GRP)][AddItem(C:\\APPS\\GOOD.EXE,Solo)]");
        // The file's content is saved while the group exists, because DeleteGroup removes the
        // file. Putting it back afterwards leaves a valid group file that no group uses.
        std::string kept = m_dos.get("C/KEEP.GRP");
        send_commands("[DeleteGroup(Games)]");
        m_dos.put("C/KEEP.GRP", kept);
        send_commands("[CreateGroup(Other)]");
        // The keys typed below have to reach Program Manager, so its main window is made active
        // after the DDE commands.
        SetActiveWindow(main());
        // The rows build on each other. Other is a taken name, and GOOD.EXE exists but is no group
        // file. The third row then takes KEEP.GRP in, and only because of that does the fourth
        // find it in use, although its own name is free.
        struct Row {
            char const* description;
            char const* file;
            char const* box; // or null when the group is made
        } const rows[] = {
            { "Other", "", "There is already a group named Other. Type another description." },
            { "", "C:\\APPS\\GOOD.EXE", "Cannot use C:\\APPS\\GOOD.EXE: it is not a valid group file." },
            { "", "C:\\KEEP.GRP", nullptr },
            { "Again", "C:\\KEEP.GRP", "The group Games already uses the group file C:\\KEEP.GRP." },
        };
        for (auto const& row : rows) {
            SCOPED_TRACE(row.file);
            keys("ALT+F");
            keys("N");
            // Other is already open, so New offers an item first and the group has to be chosen.
            keys("ALT+G");
            keys("ENTER");
            ASSERT_EQ(active_caption(), "Program Group Properties");
            type(row.description);
            keys("TAB");
            type(row.file);
            keys("ENTER");
            auto box = win16::user::open_message_box();
            if (!row.box) {
                EXPECT_FALSE(box.has_value());
                // The group was made and its dialog has closed, so there is nothing to dismiss.
                continue;
            }
            ASSERT_TRUE(box.has_value());
            EXPECT_EQ(box->text, row.box);
            win16::user::press_message_box_button(IDOK);
            win16::user::run_until_settled();
            // A refusal leaves the dialog open for another try. It has to be closed here, or the
            // next row's ALT+F would go to the dialog instead of the menu.
            if (active_caption() == "Program Group Properties")
                keys("ESC");
        }
        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 2u);
        // The description was left blank, so the name Games came out of the group file itself.
        EXPECT_EQ(groups[1].name, "Games");
        EXPECT_EQ(titles(1), std::vector<std::string> { "Solo" });
        EXPECT_EQ(m_dos.get("C/KEEP.GRP"), kept) << "taken in as it was";
        EXPECT_FALSE(m_dos.exists("C/WINDOWS/GOOD.EXE"));
    }

    TEST_F(ProgmanFileDialogs, CopyAndMoveCarryAnItemToTheGroupChosenAndRewriteBothFiles)
    {
        start_progman();
        send_commands("[CreateGroup(First)][AddItem(C:\\APPS\\GOOD.EXE run,Good)][CreateGroup(Second)]");
        ASSERT_EQ(g_status, 0x8000);
        SetActiveWindow(main());
        // Second was created last and is the active group, so the item in First has to be clicked
        // before F8 has anything to copy.
        select("Good");

        keys("F8");
        ASSERT_EQ(active_caption(), "Copy Program Item");
        // 532 shows the title of the item and 533 the group it comes from.
        EXPECT_EQ(field(532), "Good");
        EXPECT_EQ(field(533), "First");
        // The list of target groups starts on the item's own group, First, and DOWN moves to
        // Second. That is why Enter alone, further down, moves the item into the group it is
        // already in.
        keys("DOWN");
        keys("ENTER");
        EXPECT_EQ(titles(0), std::vector<std::string> { "Good" });
        EXPECT_EQ(titles(1), std::vector<std::string> { "Good" });
        EXPECT_NE(group_file("SECOND.GRP").find("Command=C:\\APPS\\GOOD.EXE run"), std::string::npos);

        // Cancel changes nothing; Move into its own group neither.
        keys("F7");
        ASSERT_EQ(active_caption(), "Move Program Item");
        keys("ESC");
        keys("F7");
        keys("ENTER");
        EXPECT_EQ(titles(0), std::vector<std::string> { "Good" });

        keys("F7");
        keys("DOWN");
        keys("ENTER");
        EXPECT_TRUE(titles(0).empty());
        // Titles need not be unique within a group: the moved item joins the earlier copy and does
        // not replace it.
        EXPECT_EQ(titles(1), (std::vector<std::string> { "Good", "Good" }));
        // The source file is rewritten without its item but is not removed, since the group still
        // exists.
        EXPECT_EQ(group_file("FIRST.GRP").find("[Item]"), std::string::npos);
        // Nothing is selected any more: Move and Copy are grayed and their keys do nothing.
        keys("F7");
        EXPECT_EQ(GetActiveWindow(), main());

        restart_session();
        EXPECT_TRUE(titles(0).empty());
        EXPECT_EQ(titles(1), (std::vector<std::string> { "Good", "Good" }));
    }

    TEST_F(ProgmanFileDialogs, PropertiesChangeAnItemThatThenStartsAsChangedAndRenameAGroup)
    {
        start_progman();
        send_commands("[CreateGroup(Tools)][AddItem(C:\\APPS\\GOOD.EXE old,Good)]");
        SetActiveWindow(main());
        select("Good");
        keys("ALT+ENTER");
        ASSERT_EQ(active_caption(), "Program Item Properties");
        EXPECT_EQ(field(DescriptionBox), "Good");
        EXPECT_EQ(field(CommandLineBox), "C:\\APPS\\GOOD.EXE old");
        // Tab into a box selects its text, so typing replaces it.
        keys("TAB");
        type("C:\\APPS\\GOOD.EXE new");
        keys("ENTER");
        EXPECT_NE(group_file("TOOLS.GRP").find("Command=C:\\APPS\\GOOD.EXE new\r\n"), std::string::npos);
        // The Enter before this closed the dialog. The item is still selected, so this one starts
        // it, with the new arguments.
        keys("ENTER");
        EXPECT_EQ(g_ran, std::vector<std::string> { "new 1" });

        // With no item selected, Properties is the group's; its file cannot change.
        auto groups = win16::progman::shown_groups();
        RECT client;
        GetClientRect(groups[0].window, &client);
        // The right and bottom of a client rectangle lie one past its last pixel, so 2 less is
        // just inside: a width of 200 gives 198. The only item is at the other end of the window,
        // so the click hits empty space and clears the selection. Mouse events take screen
        // coordinates, hence the conversion.
        POINT corner { client.right - 2, client.bottom - 2 };
        ClientToScreen(groups[0].window, &corner);
        win16::user::mouse_event(corner.x, corner.y, win16::user::MouseButton::Left, true);
        win16::user::mouse_event(corner.x, corner.y, win16::user::MouseButton::Left, false);
        win16::user::run_until_settled();
        keys("ALT+ENTER");
        ASSERT_EQ(active_caption(), "Program Group Properties");
        EXPECT_EQ(field(GroupFileBox), "C:\\WINDOWS\\TOOLS.GRP");
        keys("TAB");
        type("X.GRP");
        EXPECT_EQ(field(GroupFileBox), "C:\\WINDOWS\\TOOLS.GRP") << "read-only";
        // This goes back to the description and selects its text, so "Utilities" replaces "Tools".
        keys("SHIFT+TAB");
        type("Utilities");
        keys("ENTER");
        char caption[32] = "";
        // The handle was taken before the change and still serves, because a rename sets a new
        // caption on the same window.
        GetWindowText(groups[0].window, caption, sizeof caption);
        EXPECT_STREQ(caption, "Utilities");
        EXPECT_NE(group_file("TOOLS.GRP").find("Name=Utilities\r\n"), std::string::npos);
        flush_profiles();
        // Only the name inside the group file changes. The file stays TOOLS.GRP, and so the entry
        // in PROGMAN.INI stays as it was.
        EXPECT_EQ(ini("Groups", "Group1"), "C:\\WINDOWS\\TOOLS.GRP");
    }

    TEST_F(ProgmanFileDialogs, EachAcceleratorDoesWhatItsMenuItemDoes)
    {
        start_progman();
        send_commands("[CreateGroup(First)][AddItem(C:\\APPS\\GOOD.EXE one,Good)][CreateGroup(Second)]");
        SetActiveWindow(main());
        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 2u);
        // The rectangle is read afresh at each call, so the same helper gives the layout after
        // each arranging key. Index 0 is First and 1 is Second.
        auto place = [&](size_t i) {
            RECT r;
            GetWindowRect(groups[i].window, &r);
            return r;
        };
        keys("SHIFT+F5");
        EXPECT_GT(place(1).left, place(0).left);
        EXPECT_GT(place(1).top, place(0).top) << "cascaded";
        keys("SHIFT+F4");
        EXPECT_EQ(place(1).top, place(0).top) << "tiled side by side";
        // The right edge is exclusive, so equal values mean that the windows touch without
        // overlapping.
        EXPECT_GE(place(1).left, place(0).right);

        select("Good");
        struct Row {
            char const* combo;
            char const* dialog; // the dialog or box caption that opens, closed with ESC or No
        } const rows[] = {
            { "F7", "Move Program Item" },
            { "F8", "Copy Program Item" },
            { "ALT+ENTER", "Program Item Properties" },
            { "DELETE", "Delete" },
        };
        // Each dialog is dismissed without effect, so Good is still selected when the next key
        // comes. If one row changed or dropped the selection, the later rows would fail too.
        for (auto const& row : rows) {
            SCOPED_TRACE(row.combo);
            keys(row.combo);
            EXPECT_EQ(active_caption(), row.dialog);
            // DELETE asks in a message box, which is answered with No; the other keys open dialogs
            // that ESC cancels.
            if (win16::user::open_message_box()) {
                win16::user::press_message_box_button(IDNO);
                win16::user::run_until_settled();
            } else {
                keys("ESC");
            }
            EXPECT_EQ(GetActiveWindow(), main());
        }
        keys("ENTER");
        EXPECT_EQ(g_ran, std::vector<std::string> { "one 1" });
        EXPECT_EQ(titles(0), std::vector<std::string> { "Good" }) << "ESC kept the item";
    }

}
}
