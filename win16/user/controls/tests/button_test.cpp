// BUTTON: check states, clicks with the mouse and the space bar, automatic radio groups,
// the radio focus rule, disabled buttons, owner drawing and the look of the main styles.
#include "controls_fixture.h"

namespace controls_test {
namespace {

using ButtonTest = Controls;

// Values a style cannot hold are brought down to its highest state: 2 on a check box reads back as
// 1, and 5 on a three-state box as 2. Push buttons and group boxes keep 0 whatever is set.
TEST_F(ButtonTest, SetCheckStoresWhatEachStyleAllows)
{
    struct Row {
        DWORD style;
        WPARAM set;
        LRESULT got;
    } const rows[] = {
        { BS_CHECKBOX, 1, 1 }, { BS_CHECKBOX, 2, 1 }, { BS_AUTOCHECKBOX, 0, 0 }, { BS_3STATE, 2, 2 },
        { BS_AUTO3STATE, 5, 2 }, { BS_RADIOBUTTON, 1, 1 }, { BS_AUTORADIOBUTTON, 1, 1 },
        { BS_PUSHBUTTON, 1, 0 }, { BS_DEFPUSHBUTTON, 1, 0 }, { BS_GROUPBOX, 1, 0 },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(testing::Message() << "style " << r.style << " set " << r.set);
        HWND b = make("BUTTON", "x", r.style, 0, 0, 40, 12, 7);
        SendMessage(b, BM_SETCHECK, r.set, 0);
        EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), r.got);
        // The low two bits of BM_GETSTATE repeat the check state; the mask leaves out the pushed
        // and focus bits.
        EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & 3, r.got);
        // The next row puts its button at the same place with the same id, so this one has to go
        // first.
        DestroyWindow(b);
    }
    EXPECT_TRUE(g_notes.empty()) << "BM_SETCHECK never notifies";
}

// A dialog uses these codes to find its default button and to treat radio buttons as a group.
// Check boxes and group boxes report DLGC_BUTTON with no further bit.
TEST_F(ButtonTest, DialogCodesFollowTheType)
{
    struct Row {
        DWORD style;
        LRESULT code;
    } const rows[] = {
        { BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON },
        { BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON },
        { BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON },
        { BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON },
        { BS_AUTOCHECKBOX, DLGC_BUTTON },
        { BS_GROUPBOX, DLGC_BUTTON },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.style);
        HWND b = make("BUTTON", "x", r.style, 0, 0, 40, 12, 7);
        EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), r.code);
        DestroyWindow(b);
    }
}

// Follows one press that is dragged off the button and let go, then an ordinary click, to show
// that the place of the release decides.
TEST_F(ButtonTest, ReleaseInsideClicksAndReleaseOutsideDoesNot)
{
    HWND b = make("BUTTON", "OK", BS_PUSHBUTTON, 10, 10, 40, 20, 213);
    press(at(b, 5, 5));
    // Capture is what lets the button see the move and the release that follow outside its own
    // rectangle.
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // The button is 40 wide, so x 60 lies 20 pixels past its right edge, over the host.
    move(at(b, 60, 5));
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED) << "the pressed look goes when the pointer leaves";
    release(at(b, 60, 5));
    EXPECT_TRUE(commands_from(b).empty());
    EXPECT_EQ(GetCapture(), 0);

    click(at(b, 5, 5));
    ASSERT_EQ(commands_from(b).size(), 1u);
    // The id arrives in wParam, with the window in the low word of lParam and the code in the high
    // word.
    EXPECT_EQ(commands_from(b)[0], (Note { WM_COMMAND, 213, b, BN_CLICKED }));
}

// The check changes and the notification goes out on key up; key down only sets the pushed state.
TEST_F(ButtonTest, SpaceBarPressesOnKeyDownAndClicksOnKeyUp)
{
    HWND b = make("BUTTON", "x", BS_AUTOCHECKBOX, 10, 10, 60, 12, 131);
    SetFocus(b);
    settle();
    // The two halves of the keystroke are sent separately because the fixture's key() sends both
    // before it settles, which would hide the pushed state in between.
    win16::user::key_event(VK_SPACE, true, ' ');
    settle();
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_TRUE(commands_from(b).empty());
    win16::user::key_event(VK_SPACE, false);
    settle();
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(codes_from(b), std::vector<WORD> { BN_CLICKED });
}

// Each row lists the check state after successive clicks. BS_AUTO3STATE runs 1, 2, 0, while an
// automatic radio button stays at 1 because a click cannot clear it. The styles that are not
// automatic stay at 0 and leave the change to the program.
TEST_F(ButtonTest, ClicksChangeOnlyAutomaticStyles)
{
    struct Row {
        DWORD style;
        std::vector<LRESULT> after_each_click;
    } const rows[] = {
        { BS_AUTOCHECKBOX, { 1, 0, 1 } },
        { BS_CHECKBOX, { 0, 0, 0 } },
        { BS_AUTO3STATE, { 1, 2, 0 } },
        { BS_RADIOBUTTON, { 0, 0, 0 } },
        { BS_AUTORADIOBUTTON, { 1, 1, 1 } },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.style);
        g_notes.clear();
        HWND b = make("BUTTON", "x", r.style | WS_GROUP, 10, 10, 60, 12, 9);
        win16::user::advance(1000);
        for (size_t i = 0; i < r.after_each_click.size(); ++i) {
            click(at(b, 3, 3));
            EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), r.after_each_click[i]) << "click " << i;
            // Far enough apart in time not to make a double click.
            win16::user::advance(1000);
        }
        // One BN_CLICKED for each click, also where the check state did not change.
        EXPECT_EQ(codes_from(b), std::vector<WORD>(r.after_each_click.size(), BN_CLICKED));
        DestroyWindow(b);
        settle();
    }
}

// The group runs from a, which has WS_GROUP, through b, plain and c, and ends before other, which
// carries the next WS_GROUP. Creation order gives the sibling order the group is read from.
TEST_F(ButtonTest, AutomaticRadioButtonUnchecksTheRestOfItsGroupOnly)
{
    HWND a = make("BUTTON", "a", BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 50, 10, 1);
    HWND b = make("BUTTON", "b", BS_AUTORADIOBUTTON, 0, 12, 50, 10, 2);
    HWND plain = make("BUTTON", "p", BS_RADIOBUTTON, 0, 24, 50, 10, 3);
    HWND c = make("BUTTON", "c", BS_AUTORADIOBUTTON, 0, 36, 50, 10, 4);
    HWND other = make("BUTTON", "o", BS_AUTORADIOBUTTON | WS_GROUP, 0, 48, 50, 10, 5);
    // Checks a and plain inside the group and other outside it, so the click on c has one button
    // to clear and two to leave alone.
    for (HWND h : { a, plain, other })
        SendMessage(h, BM_SETCHECK, 1, 0);
    click(at(c, 2, 2));
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), 1) << "plain radio buttons are the program's to uncheck";
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1) << "the next WS_GROUP starts another group";
}

// Models focus that arrives by keyboard or by program. Each button has WS_GROUP, so the automatic
// one cannot change its neighbours.
TEST_F(ButtonTest, UncheckedRadioButtonFocusedWithoutAPressActsAsClicked)
{
    HWND plain = make("BUTTON", "p", BS_RADIOBUTTON | WS_GROUP, 0, 0, 50, 10, 101);
    HWND autoradio = make("BUTTON", "a", BS_AUTORADIOBUTTON | WS_GROUP, 0, 12, 50, 10, 102);
    HWND checked = make("BUTTON", "c", BS_RADIOBUTTON | WS_GROUP, 0, 24, 50, 10, 103);
    SendMessage(checked, BM_SETCHECK, 1, 0);
    for (HWND h : { plain, autoradio, checked }) {
        SetFocus(h);
        settle();
    }
    EXPECT_EQ(codes_from(plain), std::vector<WORD> { BN_CLICKED });
    // The plain style sends the notification but leaves its own check at 0; the automatic one
    // below also checks itself.
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(codes_from(autoradio), std::vector<WORD> { BN_CLICKED });
    EXPECT_EQ(SendMessage(autoradio, BM_GETCHECK, 0, 0), 1);
    // A button that is already checked has nothing to select, so focus alone sends no command.
    EXPECT_TRUE(commands_from(checked).empty());

    // Through a press, the click comes from the release and only once.
    g_notes.clear();
    HWND pressed = make("BUTTON", "m", BS_RADIOBUTTON | WS_GROUP, 0, 36, 50, 10, 104);
    // The press gives focus to an unchecked radio button, the very case tested above, so a second
    // BN_CLICKED would appear if focus by mouse were not told apart.
    click(at(pressed, 2, 2));
    EXPECT_EQ(codes_from(pressed), std::vector<WORD> { BN_CLICKED });
}

// The style bit is set directly, so no WM_ENABLE is involved and the button has to go by its
// current style.
TEST_F(ButtonTest, DisabledButtonPassesThePressToItsParent)
{
    HWND b = make("BUTTON", "OK", BS_PUSHBUTTON, 10, 10, 40, 20, 213);
    SetWindowLong(b, GWL_STYLE, GetWindowLong(b, GWL_STYLE) | WS_DISABLED);
    click(at(b, 5, 5));
    EXPECT_TRUE(commands_from(b).empty());
    // One note stands for the whole click, because host_proc records the press but not the
    // release.
    ASSERT_EQ(g_notes.size(), 1u);
    EXPECT_EQ(g_notes[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_NE(GetFocus(), b);

    // Sent straight to it, input is still refused.
    SendMessage(b, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(commands_from(b).empty());
}

// The button paints nothing of its own: the host fills the item rectangle, and the test reads back
// both the structure it was given and the pixels.
TEST_F(ButtonTest, OwnerDrawnButtonAsksItsParentWithSixteenBitFields)
{
    HWND b = make("BUTTON", "", BS_OWNERDRAW, 20, 30, 40, 10, 213);
    ASSERT_FALSE(g_notes.empty());
    // For WM_DRAWITEM a note holds the control id, then itemAction and itemState, so the final 0
    // means neither selected nor focused.
    EXPECT_EQ(g_notes.back(), (Note { WM_DRAWITEM, 213, ODA_DRAWENTIRE, 0 }));
    EXPECT_EQ(g_last_draw.CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(g_last_draw.CtlID, 213u);
    EXPECT_EQ(g_last_draw.hwndItem, b);
    EXPECT_EQ(g_last_draw.rcItem.left, 0);
    EXPECT_EQ(g_last_draw.rcItem.right, 40);
    EXPECT_EQ(g_last_draw.rcItem.bottom, 10);
    EXPECT_EQ(pixel(b, 0, 0), g_owner_fill);
    // The last pixel of the 40 by 10 item, which shows that the fill reaches the far corner.
    EXPECT_EQ(pixel(b, 39, 9), g_owner_fill);

    g_notes.clear();
    press(at(b, 3, 3));
    bool selected_draw = false;
    // A press may cause more than one draw, for focus as well as selection, so the loop accepts
    // the wanted one wherever it stands.
    for (auto const& n : g_notes)
        selected_draw |= n.msg == WM_DRAWITEM && n.low == ODA_SELECT && (n.high & ODS_SELECTED);
    EXPECT_TRUE(selected_draw);
    release(at(b, 3, 3));
    EXPECT_EQ(codes_from(b), std::vector<WORD> { BN_CLICKED });
}

// Samples points down from the top edge. The text is empty, so the centre pixel shows the bare
// face.
TEST_F(ButtonTest, DefaultPushButtonHasAThickerFrame)
{
    HWND normal = make("BUTTON", "", BS_PUSHBUTTON, 10, 10, 30, 14, 1);
    HWND def = make("BUTTON", "", BS_DEFPUSHBUTTON, 50, 10, 30, 14, 2);
    // Cut corners in both; the second ring is black only on the default button.
    EXPECT_EQ(pixel(normal, 0, 0), White);
    EXPECT_EQ(pixel(def, 0, 0), White);
    EXPECT_EQ(pixel(normal, 5, 0), Black);
    EXPECT_EQ(pixel(def, 5, 0), Black);
    EXPECT_EQ(pixel(normal, 5, 1), White) << "highlight of the bevel";
    EXPECT_EQ(pixel(def, 5, 1), Black);
    // The second black ring pushes the bevel in by one: its highlight is on row 2 here and on row
    // 1 of the normal button.
    EXPECT_EQ(pixel(def, 5, 2), White);
    EXPECT_EQ(pixel(normal, 15, 7), Face);
    // The button is 14 high, so row 13 is the frame and row 12 the shadow just inside it.
    EXPECT_EQ(pixel(normal, 15, 12), Grey) << "shadow of the bevel";
}

// The control is 16 high, so a 13-pixel box starts at (16 - 13) / 2 = 1.
TEST_F(ButtonTest, CheckedBoxShowsACrossAndGreyedTextWhenDisabled)
{
    HWND b = make("BUTTON", "Turbo", BS_AUTOCHECKBOX, 10, 10, 80, 16, 131);
    // The 13-pixel box is centred on the line: frame rows 1 and 13, interior 2..12.
    RECT box { 1, 2, 12, 13 };
    EXPECT_EQ(pixel(b, 0, 1), Black);
    EXPECT_EQ(pixel(b, 12, 13), Black);
    EXPECT_EQ(count_colour(b, box, Black), 0);
    SendMessage(b, BM_SETCHECK, 1, 0);
    settle();
    EXPECT_EQ(pixel(b, 1, 2), Black);
    EXPECT_EQ(pixel(b, 11, 2), Black);
    EXPECT_EQ(pixel(b, 6, 7), Black);
    // Two one-pixel diagonals across the 11 by 11 interior share their centre (6, 7) and make 21
    // pixels; the bound leaves room for one less.
    EXPECT_GE(count_colour(b, box, Black), 20);

    // Starts to the right of the box, so its black frame and cross are not counted as text.
    RECT text { 17, 0, 80, 16 };
    EXPECT_GT(count_colour(b, text, Black), 0);
    EXPECT_EQ(count_colour(b, text, Grey), 0);
    SetWindowLong(b, GWL_STYLE, GetWindowLong(b, GWL_STYLE) | WS_DISABLED);
    // Changing the style bits with SetWindowLong does not repaint, so the test asks for it.
    InvalidateRect(b, nullptr, TRUE);
    settle();
    EXPECT_EQ(count_colour(b, text, Black), 0);
    EXPECT_GT(count_colour(b, text, Grey), 0);
}

}
}
