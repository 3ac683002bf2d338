// The mode dialog on its real templates: controls at their places in tab order, the start
// state, the state after each kind of click, the frequency list, OK, Cancel, Esc, dragging.
#include "mode_dialog_fixture.h"
#include "s3/refresh_fields.h"

namespace {

using vqtest::DialogMachine;
using vqtest::g_commands;

struct Place {
    int id;
    RECT du;
};

// Tab order and dialog-unit rectangles (x, y, width, height) of the addressed controls.
const Place ModePlaces[] = {
    { 101, { 13, 45, 45, 8 } },
    { 102, { 13, 55, 45, 8 } },
    { 103, { 13, 65, 45, 8 } },
    { 104, { 13, 75, 45, 8 } },
    { 105, { 13, 85, 45, 8 } },
    { 141, { 68, 45, 45, 8 } },
    { 142, { 68, 55, 45, 8 } },
    { 143, { 68, 65, 45, 8 } },
    { 144, { 68, 75, 45, 8 } },
    { 111, { 125, 45, 35, 8 } },
    { 112, { 125, 57, 35, 8 } },
    { 113, { 125, 69, 35, 8 } },
    { 114, { 125, 81, 35, 8 } },
    { 115, { 125, 93, 35, 8 } },
    { 121, { 175, 45, 35, 10 } },
    { 122, { 175, 60, 35, 10 } },
    { 130, { 170, 92, 45, 40 } },
    { 131, { 120, 117, 50, 10 } },
    { 213, { 10, 114, 30, 14 } },
    { 214, { 45, 114, 30, 14 } },
    { 132, { 80, 114, 30, 14 } },
};

// Fills the record that stand_in_main copies into the task's ModeState, so it affects only a task
// started afterwards. The remaining fields of g_mode_in stay zero from SetUp, so a nonzero desktop
// or refresh position seen later did not come from here.
void set_mode(short res, short colors, short memory, short turbo = 0, short font = 121)
{
    vqtest::g_mode_in.ResolutionID = res;
    vqtest::g_mode_in.ColorsID = colors;
    vqtest::g_mode_in.MemorySize = memory;
    vqtest::g_mode_in.TurboFlag = turbo;
    vqtest::g_mode_in.FontID = font;
}

// Leaves the chip's refresh field of (res, colors) at list position INDEX.
void chip_rate(short res, short colors, short index)
{
    // ApplyRefreshIndex takes no arguments and works on the global ModeState, so the pair and
    // position are lent to it there and the old record is put back. Only the field in the chip
    // remains changed.
    MODESTATE saved = ModeState;
    ModeState.ResolutionID = res;
    ModeState.ColorsID = colors;
    ModeState.RefreshIndex = index;
    ApplyRefreshIndex();
    ModeState = saved;
}

TEST_F(DialogMachine, EachTemplateHoldsItsControlsInTabOrderAtTheirPlaces)
{
    struct Case {
        char const* name;
        short windows_type;
        bool ddc;
        char const* resolution_label;
        char const* turbo;
        char const* ok;
    };
    const Case cases[] = {
        { "ModeVQDlg1", 0, false, "Resolution:", "Turbo", "&OK" },
        { "ModeVQDlg2", 0, true, "Resolution:", "Turbo", "&OK" },
        { "CModeVQDlg1", 2, false, "\xB8\xD1\xAA\x52\xAB\xD7:", "\xB3\x6E\xC5\xE9\xA5\x5B\xB3\x74\xBE\xB9",
            "\xBD\x54\xA9\x77" },
        { "CModeVQDlg2", 2, true, "\xB8\xD1\xAA\x52\xAB\xD7:", "\xB3\x6E\xC5\xE9\xA5\x5B\xB3\x74\xBE\xB9",
            "\xBD\x54\xA9\x77" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        set_mode(101, 112, 2, 1);
        vqtest::g_windows_type = c.windows_type;
        open_mode_dialog(c.name);
        HWND hDlg = vqtest::g_dialog;

        std::vector<int> order;
        // GetWindow walks the children in z-order, which for a new dialog is the order of its
        // template and so the tab order.
        for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            int id = GetDlgCtrlID(h);
            // A control without an identifier carries -1, which reads as 0xFFFF when the id is
            // kept as 16 unsigned bits, so both forms are left out.
            if (id != 0xFFFF && id != -1)
                order.push_back(id);
        }
        std::vector<int> want;
        for (auto const& p : ModePlaces)
            if (p.id != 132 || c.ddc)
                want.push_back(p.id);
        EXPECT_EQ(order, want);
        EXPECT_EQ(GetDlgItem(hDlg, 132) != 0, c.ddc);

        for (auto const& p : ModePlaces) {
            HWND hCtl = GetDlgItem(hDlg, p.id);
            // 132 is absent from the templates without a DDC button. Any other missing control has
            // already failed the order check above.
            if (!hCtl)
                continue;
            SCOPED_TRACE(p.id);
            // Each of x, y, width and height is mapped on its own, as the dialog manager does.
            RECT want_rc = p.du;
            MapDialogRect(hDlg, &want_rc);
            RECT rc;
            GetWindowRect(hCtl, &rc);
            // The mapped rectangle is in client coordinates and GetWindowRect answers in screen
            // coordinates, so the corner is converted. Width and height are differences and need
            // no conversion.
            POINT pt { rc.left, rc.top };
            ScreenToClient(hDlg, &pt);
            EXPECT_EQ(pt.x, want_rc.left);
            EXPECT_EQ(pt.y, want_rc.top);
            EXPECT_EQ(rc.right - rc.left, want_rc.right);
            // The template height of a drop-down combo counts its opened list, while its window
            // rectangle covers the closed field, so the height of 130 is not compared.
            if (p.id != 130) {
                EXPECT_EQ(rc.bottom - rc.top, want_rc.bottom);
            }
        }
        EXPECT_EQ(text_of(hDlg, 131), c.turbo);
        EXPECT_EQ(text_of(hDlg, 213), c.ok);
        // The labels have no identifier; the first static with text is "Resolution:".
        HWND hLabel = GetWindow(hDlg, GW_CHILD);
        // Five steps from the first child reach the sixth window of the template. A control
        // inserted before the label shifts this count, even one without an id that the order check
        // does not see.
        for (int i = 0; i < 5; ++i)
            hLabel = GetWindow(hLabel, GW_HWNDNEXT);
        char sz[64] = "";
        GetWindowText(hLabel, sz, sizeof(sz));
        EXPECT_STREQ(sz, c.resolution_label);

        // The dialog is centred on the 640 x 480 screen.
        RECT rc;
        GetWindowRect(hDlg, &rc);
        EXPECT_EQ(rc.left, (640 - (rc.right - rc.left)) / 2);
        EXPECT_EQ(rc.top, (480 - (rc.bottom - rc.top)) / 2);
        click(hDlg, 214);
        win16::user::end_all_tasks();
    }
}

TEST_F(DialogMachine, StartShowsTheRecordAfterTheRules)
{
    struct Case {
        short res, colors, memory, turbo;
        char const* desktop_x;
        char const* desktop_y;
        char const* checked;
        char const* enabled_res;
        char const* enabled_desktop;
    };
    // In the second case no resolution shows as checked, because the templates have no button 106
    // and the helper skips ids without a control. Turbo is clear there too, although the record
    // starts with 1.
    const Case cases[] = {
        // A stored 1600x1200 on 1 MB gives way to 1024x768 with 256 colours.
        { 106, 112, 1, 1, "", "", "103 112 121 131 141", "101 102 103 104 105", "" },
        { 106, 112, 2, 1, "", "", "112 121 141", "101 102 103 104 105", "" },
        // The stored desktop is checked even where the rule has just disabled it.
        { 101, 115, 4, 1, "1024", "768", "101 115 121 131 143", "101 102 103 104 105", "" },
        { 101, 112, 2, 1, "800", "600", "101 112 121 131 142", "101 102 103 104 105", "141 142 143 144" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.res << "/" << c.colors << " " << c.memory << " MB");
        // The stored size has to be in place before the dialog starts. The record's DesktopID is
        // 0, so 800x600 turning up as 142 can only come from these keys.
        ini("DISPLAY", "desktop_x", c.desktop_x);
        ini("DISPLAY", "desktop_y", c.desktop_y);
        set_mode(c.res, c.colors, c.memory, c.turbo);
        open_mode_dialog("ModeVQDlg2");
        HWND hDlg = vqtest::g_dialog;
        // The range spans every group, so the string also holds the font (121) and Turbo (131)
        // between the colours and the desktop.
        std::string all = checked(hDlg, 101, 145);
        EXPECT_EQ(all, c.checked);
        EXPECT_EQ(enabled(hDlg, 101, 106), c.enabled_res);
        EXPECT_EQ(enabled(hDlg, 141, 145), c.enabled_desktop);
        click(hDlg, 214);
        win16::user::end_all_tasks();
    }
}

TEST_F(DialogMachine, EachKindOfClickRunsItsRulesInOrder)
{
    struct Case {
        char const* what;
        short res, colors, memory, turbo;
        std::vector<int> clicks;
        char const* checked;
        char const* enabled_colours;
        bool combo_enabled;
        bool turbo_checked, turbo_enabled;
        char const* enabled_desktop;
    };
    // Turbo can be forced either way: 105 on 1 MB clears and disables it, while 115 at 640x480
    // checks and disables it although the record began with 0. In the case with clicks 143 and
    // 113, the colour click puts the desktop back to 141 and also disables 144; 1280x1024 at two
    // bytes a pixel takes 2.5 MB, more than the 2 MB given.
    const Case cases[] = {
        { "1280x1024 on 1 MB", 101, 112, 1, 1, { 105 }, "105 111 141", "111", true, false, false, "" },
        { "16.7M at 640x480 on 2 MB", 101, 112, 2, 0, { 115 }, "101 115 141", "111 112 113 114 115", false,
            true, false, "" },
        { "Turbo off at 640x480/256", 101, 112, 2, 1, { 131 }, "101 112 141", "111 112 113 114 115", true,
            false, true, "" },
        { "Turbo back on", 101, 112, 2, 1, { 131, 131 }, "101 112 141", "111 112 113 114 115", true, true,
            true, "141 142 143 144" },
        { "desktop then colour resets it", 101, 112, 2, 1, { 143, 113 }, "101 113 141", "111 112 113 114 115",
            true, true, true, "141 142 143" },
        { "colour click at 1024x768", 103, 112, 2, 1, { 114 }, "103 114 141", "111 112 113 114", false, true,
            true, "" },
        { "a disabled colour takes no click", 103, 112, 1, 1, { 113 }, "103 112 141", "111 112", true, true,
            true, "" },
        { "font click", 101, 112, 2, 1, { 122 }, "101 112 122 141", "111 112 113 114 115", true, true, true,
            "141 142 143 144" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        set_mode(c.res, c.colors, c.memory, c.turbo);
        open_mode_dialog("ModeVQDlg1");
        HWND hDlg = vqtest::g_dialog;
        // Each click is a mouse press at the control's centre, not a message sent to it, so a
        // disabled button really gets nothing. That is what the case with 113 on 1 MB depends on.
        for (int id : c.clicks)
            click(hDlg, id);
        // The string leaves out Turbo, which has columns of its own, and names the font only when
        // it is 122, so the cases that keep 121 need not list it.
        std::string all = checked(hDlg, 101, 106) + " " + checked(hDlg, 111, 115) + " ";
        if (IsDlgButtonChecked(hDlg, 122))
            all += "122 ";
        all += checked(hDlg, 141, 145);
        EXPECT_EQ(all, c.checked);
        EXPECT_EQ(enabled(hDlg, 111, 115), c.enabled_colours);
        EXPECT_EQ(enabled(hDlg, 130, 130) == "130", c.combo_enabled);
        EXPECT_EQ(IsDlgButtonChecked(hDlg, 131) == 1, c.turbo_checked);
        EXPECT_EQ(enabled(hDlg, 131, 131) == "131", c.turbo_enabled);
        EXPECT_EQ(enabled(hDlg, 141, 145), c.enabled_desktop);
        // The buttons and the record are updated separately, so this asks the task for its
        // ModeState and checks that the ids in it are the ones shown as checked.
        EXPECT_EQ(IsDlgButtonChecked(hDlg, mode().ResolutionID), 1u);
        EXPECT_EQ(IsDlgButtonChecked(hDlg, mode().ColorsID), 1u);
        click(hDlg, 214);
        win16::user::end_all_tasks();
    }
}

TEST_F(DialogMachine, FrequencyListFollowsThePairAndTheChipsRate)
{
    struct Case {
        short res, colors, chip_index;
        char const* list;
        int selected;
    };
    // A position counts within the list of its own pair, not in one common table: position 1 is 60
    // Hz for 102/112 but 72 Hz for 102/114, whose list has no 56 Hz.
    const Case cases[] = {
        { 101, 111, 0, "60 Hz", 0 },
        { 101, 112, 3, "60 Hz|72 Hz|75 Hz|85 Hz", 3 },
        { 101, 114, 2, "60 Hz|72 Hz|75 Hz", 2 },
        { 102, 112, 4, "56 Hz|60 Hz|72 Hz|75 Hz|85 Hz", 4 },
        { 102, 112, 0, "56 Hz|60 Hz|72 Hz|75 Hz|85 Hz", 0 },
        { 102, 114, 1, "60 Hz|72 Hz|75 Hz", 1 },
        { 103, 112, 2, "87 Hz(I)|60 Hz|70 Hz|75 Hz", 2 },
        { 103, 114, 0, "87 Hz(I)", 0 },
        { 104, 112, 0, "60 Hz", 0 },
        { 105, 111, 3, "87 Hz(I)|60 Hz|72 Hz|75 Hz", 3 },
        { 105, 112, 1, "87 Hz(I)|60 Hz", 1 },
        { 106, 112, 0, "98 Hz(I)", 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.res << "/" << c.colors << " chip " << c.chip_index);
        chip_rate(c.res, c.colors, c.chip_index);
        // The memory size matters here as well: on 1 MB the last pair, 106/112, would open as
        // 103/112 and show a different list.
        set_mode(c.res, c.colors, 4, 1);
        open_mode_dialog("ModeVQDlg1");
        HWND hDlg = vqtest::g_dialog;
        EXPECT_EQ(list_of(hDlg), c.list);
        EXPECT_EQ(selection_of(hDlg), c.selected);
        EXPECT_EQ(mode().RefreshIndex, c.selected);
        click(hDlg, 214);
        win16::user::end_all_tasks();
    }
}

TEST_F(DialogMachine, AClickReplacesTheListChoiceByTheChipsRate)
{
    chip_rate(101, 112, 1);
    set_mode(101, 112, 2, 1);
    open_mode_dialog("ModeVQDlg1");
    HWND hDlg = vqtest::g_dialog;
    ASSERT_EQ(selection_of(hDlg), 1);
    // The user picks 75 Hz, then looks at 800x600 and comes back.
    SendDlgItemMessage(hDlg, 130, CB_SETCURSEL, 2, 0);
    // Each resolution click refills the list and selects the chip's position again. The chip still
    // holds 1, so the choice of 2 is lost on the way back to 640x480.
    click(hDlg, 102);
    EXPECT_EQ(list_of(hDlg), "56 Hz|60 Hz|72 Hz|75 Hz|85 Hz");
    click(hDlg, 101);
    EXPECT_EQ(selection_of(hDlg), 1);
    EXPECT_EQ(mode().RefreshIndex, 1);
}

TEST_F(DialogMachine, OkStoresTheShownRateAndStartsTheCopy)
{
    chip_rate(102, 112, 3);
    set_mode(102, 112, 2, 1);
    open_mode_dialog("ModeVQDlg1");
    HWND hDlg = vqtest::g_dialog;
    SendDlgItemMessage(hDlg, 130, CB_SETCURSEL, 1, 0);
    click(hDlg, 213);
    // CB_SETCURSEL sends the dialog no CBN_SELCHANGE, so the record's 1 in place of the chip's 3
    // was read from the combo when OK was pressed. The snapshot still works because the main
    // window outlives the dialog.
    EXPECT_EQ(mode().RefreshIndex, 1);
    EXPECT_FALSE(IsWindow(hDlg));
    EXPECT_EQ(g_commands, std::vector<WPARAM> { CMD_STARTCOPY });
    // The handle must already be 0 when the command arrives, since the main loop hands messages to
    // IsDialogMessage for as long as hModeDlg is set.
    EXPECT_EQ(vqtest::g_dialog_at_command, std::vector<HWND> { 0 });
}

TEST_F(DialogMachine, CancelEndsTheRunAndEscIsIgnored)
{
    set_mode(101, 112, 2, 1);
    open_mode_dialog("ModeVQDlg1");
    HWND hDlg = vqtest::g_dialog;
    // IsDialogMessage turns Esc into a command with IDCANCEL, which is 2 and not the Cancel
    // button's 214, so the dialog has to ignore that id for the run to go on.
    key(VK_ESCAPE);
    EXPECT_TRUE(IsWindow(hDlg));
    EXPECT_TRUE(g_commands.empty());
    click(hDlg, 214);
    EXPECT_FALSE(IsWindow(hDlg));
    EXPECT_EQ(g_commands, std::vector<WPARAM> { CMD_EXIT });
    EXPECT_EQ(vqtest::g_dialog_at_command, std::vector<HWND> { 0 });
}

TEST_F(DialogMachine, APressOnTheBackgroundDragsTheDialog)
{
    set_mode(101, 112, 2, 1);
    open_mode_dialog("ModeVQDlg1");
    HWND hDlg = vqtest::g_dialog;
    RECT before;
    GetWindowRect(hDlg, &before);
    // Inside the title band, above the frame: no control there.
    POINT from { before.left + 4, before.top + 4 };
    win16::user::mouse_event(from.x, from.y, win16::user::MouseButton::Left, true);
    settle();
    // A move with the button still held. Settling after every event lets the dialog take the press
    // before the pointer moves and the move before the release.
    win16::user::mouse_event(from.x + 30, from.y + 20, win16::user::MouseButton::None, false);
    settle();
    win16::user::mouse_event(from.x + 30, from.y + 20, win16::user::MouseButton::Left, false);
    settle();
    RECT after;
    GetWindowRect(hDlg, &after);
    EXPECT_EQ(after.left, before.left + 30);
    EXPECT_EQ(after.top, before.top + 20);
}

}
