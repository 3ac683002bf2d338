// Groups kept in PROGMAN.INI and .GRP files: entries written key by key beside what
// others keep there, group windows read back by the next session, and deletion.
#include "progman_fixture.h"

namespace progman_test {
namespace {

    // Sample PROGMAN.INI with the things a careless rewrite would lose: a comment, another
    // program's driver line, a section after [Groups], and an Order key that is present but blank.
    // With [Groups] empty, new groups are numbered from 1.
    constexpr char StockIni[] = "[Settings]\r\n"
                                "Window=60 28 565 388 1\r\n"
                                "display.drv=vga.drv\r\n"
                                "Order=\r\n"
                                "SaveSettings=1\r\n"
                                "; kept by hand\r\n"
                                "\r\n"
                                "[Groups]\r\n"
                                "\r\n"
                                "[Restrictions]\r\n"
                                "NoRun=0\r\n";

    TEST_F(Progman, NewGroupsAreWrittenIntoPROGMANINIWithoutDisturbingOtherEntries)
    {
        m_dos.put("C/WINDOWS/PROGMAN.INI", StockIni);
        start_progman();
        send_commands("[CreateGroup(Vistrel Q472 Utilities)][CreateGroup(Games)]");
        // 0x8000 is the DDE acknowledge bit, so every command in the string was accepted. The
        // tests expect 0 for a refusal.
        ASSERT_EQ(g_status, 0x8000);
        // The next read takes the raw file, so pending profile writes have to reach the disk
        // first.
        flush_profiles();
        auto text = m_dos.get("C/WINDOWS/PROGMAN.INI");
        for (char const* kept : { "Window=60 28 565 388 1\r\n", "display.drv=vga.drv\r\n",
                 "SaveSettings=1\r\n", "; kept by hand\r\n", "[Restrictions]\r\nNoRun=0\r\n" }) {
            SCOPED_TRACE(kept);
            // Each search string includes its line end, so a value with something appended would
            // fail. The last one spans two lines and shows that the section header still stands
            // directly above its entry.
            EXPECT_NE(text.find(kept), std::string::npos);
        }
        EXPECT_EQ(ini("Settings", "Order"), "1 2");
        // The file name is made from the group name in upper case, without spaces, cut to eight
        // characters: "Vistrel Q472 Utilities" gives VISTRELQ.
        EXPECT_EQ(ini("Groups", "Group1"), "C:\\WINDOWS\\VISTRELQ.GRP");
        EXPECT_EQ(ini("Groups", "Group2"), "C:\\WINDOWS\\GAMES.GRP");
        // The whole file is compared, which fixes the format of a group without items: the
        // signature line, then the name and show state.
        EXPECT_EQ(
            m_dos.get("C/WINDOWS/GAMES.GRP"), "Q472 Program Group 1\r\nName=Games\r\nShowCommand=1\r\n");
    }

    TEST_F(Progman, GroupFileNamesAvoidFilesAndNumbersAlreadyTaken)
    {
        // Group1 names a file that is gone: its number stays taken. TOOLS.GRP is someone's file.
        m_dos.put("C/WINDOWS/PROGMAN.INI", "[Groups]\r\nGroup1=C:\\WINDOWS\\LOST.GRP\r\n");
        m_dos.put("C/WINDOWS/TOOLS.GRP", "not ours");
        start_progman();
        // Each name takes a different route. "Tools" collides with the existing file and gets a
        // digit, TOOLS1. "Tools and more" closes up and is cut to TOOLSAND. "!!!" leaves no usable
        // character and falls back to GROUP.
        send_commands("[CreateGroup(Tools)][CreateGroup(Tools and more)][CreateGroup(!!!)]");
        ASSERT_EQ(g_status, 0x8000);
        EXPECT_EQ(ini("Groups", "Group1"), "C:\\WINDOWS\\LOST.GRP");
        EXPECT_EQ(ini("Groups", "Group2"), "C:\\WINDOWS\\TOOLS1.GRP");
        EXPECT_EQ(ini("Groups", "Group3"), "C:\\WINDOWS\\TOOLSAND.GRP");
        EXPECT_EQ(ini("Groups", "Group4"), "C:\\WINDOWS\\GROUP.GRP");
        EXPECT_EQ(m_dos.get("C/WINDOWS/TOOLS.GRP"), "not ours");
        // A group file asked for by name is never written over.
        send_commands("[CreateGroup(Other,TOOLS.GRP)]");
        EXPECT_EQ(g_status, 0);
        EXPECT_EQ(m_dos.get("C/WINDOWS/TOOLS.GRP"), "not ours");
        send_commands("[CreateGroup(Other,OTHER.GRP)]");
        EXPECT_EQ(g_status, 0x8000);
        // Getting number 5 shows that the refused command above left no entry behind and used up
        // no number.
        EXPECT_EQ(ini("Groups", "Group5"), "C:\\WINDOWS\\OTHER.GRP");
    }

    TEST_F(Progman, AGroupFilePathNeverLeavesTheDrive)
    {
        start_progman();
        // One step up from the drive's directory is the test root and two steps is the root's
        // parent, which is why both places are checked below.
        send_commands("[CreateGroup(Escape,C:\\..\\..\\ESCAPE.GRP)]");
        EXPECT_EQ(g_status, 0);
        EXPECT_FALSE(std::filesystem::exists(m_dos.root() / "ESCAPE.GRP"));
        EXPECT_FALSE(std::filesystem::exists(m_dos.root().parent_path() / "ESCAPE.GRP"));
        // "(none)" stands for a missing key: a group whose file cannot be created must not be
        // entered in the INI either.
        EXPECT_EQ(ini("Groups", "Group1"), "(none)");
    }

    TEST_F(Progman, GroupsAndItemsComeBackInTheNextSessionAsWindows)
    {
        m_dos.put("C/WINDOWS/PROGMAN.INI", StockIni);
        start_progman();
        // AddItem puts its item into the group created or shown last, so Notepad lands in
        // Accessories and the next two in the utilities group. The closing ShowGroup with 2
        // minimises Accessories, giving the two groups different states to bring back.
        send_commands("[CreateGroup(Accessories)][AddItem(NOTEPAD.EXE,Notepad)]"
                      "[CreateGroup(Vistrel Q472 Utilities)][ShowGroup(Vistrel Q472 Utilities,1)]"
                      "[AddItem(C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP,Norrant Vistrel Q472 "
                      "Setup,C:\\WINDOWS\\SYSTEM\\VQ472A.EXE,0)]"
                      "[AddItem(DIMWELL.EXE,Norrant Vistrel Q472 Power Saver,DIMWELL.EXE,0)]"
                      "[ShowGroup(Accessories,2)]");
        ASSERT_EQ(g_status, 0x8000);
        // From here on everything has to come from the files, and window handles are looked up
        // afresh because the earlier ones belong to the ended session.
        restart_session();

        HWND main = FindWindow("Progman", "Program Manager");
        ASSERT_NE(main, 0);
        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].name, "Accessories");
        EXPECT_TRUE(groups[0].minimized);
        EXPECT_EQ(groups[1].name, "Vistrel Q472 Utilities");
        EXPECT_FALSE(groups[1].minimized);
        ASSERT_EQ(groups[1].items.size(), 2u);
        EXPECT_EQ(groups[1].items[0].title, "Norrant Vistrel Q472 Setup");
        EXPECT_EQ(groups[1].items[0].command_line, "C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP");
        EXPECT_EQ(groups[1].items[1].title, "Norrant Vistrel Q472 Power Saver");
        for (auto const& g : groups) {
            SCOPED_TRACE(g.name);
            EXPECT_EQ(GetParent(g.window), main);
            char text[64] = "";
            GetWindowText(g.window, text, sizeof text);
            EXPECT_EQ(std::string(text), g.name);
            // This holds for Accessories too: a minimised window still counts as visible.
            EXPECT_TRUE(IsWindowVisible(g.window));
        }
        // An item has a point on the screen only while its group is open, so Notepad in the
        // minimised Accessories has none although it was loaded.
        EXPECT_TRUE(win16::progman::item_screen_point("Norrant Vistrel Q472 Power Saver").has_value());
        EXPECT_FALSE(win16::progman::item_screen_point("Notepad").has_value());
    }

    TEST_F(Progman, WindowOrderFollowsOrderAndUnreadableGroupFilesAreSkipped)
    {
        m_dos.put("C/WINDOWS/A.GRP", "Q472 Program Group 1\r\nName=Alpha\r\n");
        m_dos.put("C/WINDOWS/B.GRP",
            "Q472 Program Group 1\r\nName=Beta\r\n[Item]\r\nCommand=B.EXE\r\nTitle=Bee\r\n");
        // The file lacks the signature line that the other two begin with, which makes it
        // unreadable as a group.
        m_dos.put("C/WINDOWS/BAD.GRP", "PMCC\x01\x02 binary");
        // Order lists 3 2 1, with a leading blank that must be tolerated. Number 2 is the
        // unreadable file and drops out, leaving 3 and 1, so Beta comes before Alpha.
        m_dos.put("C/WINDOWS/PROGMAN.INI",
            "[Settings]\r\nOrder= 3 2 "
            "1\r\n[Groups]\r\nGroup1=C:\\WINDOWS\\A.GRP\r\nGroup2=C:\\WINDOWS\\BAD.GRP\r\n"
            "Group3=C:\\WINDOWS\\B.GRP\r\n");
        start_progman();
        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].name, "Beta");
        EXPECT_EQ(groups[1].name, "Alpha");
        ASSERT_EQ(groups[0].items.size(), 1u);
        EXPECT_EQ(groups[0].items[0].title, "Bee");
        // The unreadable group keeps its entry and its file.
        EXPECT_EQ(ini("Groups", "Group2"), "C:\\WINDOWS\\BAD.GRP");
        EXPECT_TRUE(m_dos.exists("C/WINDOWS/BAD.GRP"));
    }

    TEST_F(Progman, DeleteGroupRemovesItsWindowFileEntryAndPlaceInOrder)
    {
        m_dos.put("C/WINDOWS/PROGMAN.INI", StockIni);
        start_progman();
        send_commands("[CreateGroup(One)][CreateGroup(Two)][CreateGroup(Three)]");
        // Taken before the deletion so that the window handle of "Two" can still be tested once
        // the group is gone.
        auto before = win16::progman::shown_groups();
        ASSERT_EQ(before.size(), 3u);
        // Lower case on purpose: the group is found whatever the case of its name.
        send_commands("[DeleteGroup(two)]");
        EXPECT_EQ(g_status, 0x8000);
        EXPECT_FALSE(IsWindow(before[1].window));
        EXPECT_FALSE(m_dos.exists("C/WINDOWS/TWO.GRP"));
        EXPECT_EQ(ini("Groups", "Group2"), "(none)");
        // The number is taken out of the list and the remaining groups keep theirs; "Three" does
        // not become 2.
        EXPECT_EQ(ini("Settings", "Order"), "1 3");
        EXPECT_EQ(ini("Settings", "Window"), "60 28 565 388 1");
        // The freed number is taken by the next new group.
        send_commands("[CreateGroup(Four)]");
        EXPECT_EQ(ini("Groups", "Group2"), "C:\\WINDOWS\\FOUR.GRP");
        // The reused number goes to the end of the list, so a group's place follows from Order and
        // not from its number. The next session therefore shows One, Three, Four.
        EXPECT_EQ(ini("Settings", "Order"), "1 3 2");
        restart_session();
        std::vector<std::string> names;
        for (auto const& g : win16::progman::shown_groups())
            names.push_back(g.name);
        EXPECT_EQ(names, (std::vector<std::string> { "One", "Three", "Four" }));
    }

}
}
