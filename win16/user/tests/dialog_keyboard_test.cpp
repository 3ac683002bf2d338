// IsDialogMessage: TAB and Shift+TAB over tab stops, arrows inside radio groups, ENTER and
// the default push button, ESC, mnemonics, and what disabled and hidden controls change.
#include "dialog_fixture.h"

using namespace dialog_test;

namespace {

// Feeds key and character messages to IsDialogMessage and checks where the focus lands, which
// buttons are marked and which commands reach the dialog procedure. The main template holds the
// cases together: a label before an edit, a radio group with a disabled member, a check box, and
// push buttons of which one is disabled and one hidden. Each test gets a fresh dialog from SetUp,
// but the rows of a table share it, so they either set the focus first or build on the row before.
constexpr DWORD Vis = WS_VISIBLE;

// Ids 21 to 23 form one arrow-key group, since the next WS_GROUP is on 30; among them just 21 is a
// tab stop. Button 2 has no WS_GROUP and so belongs to the group of 1.
Template keys_template()
{
    return { "Keys", WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 10, 200, 120, "",
        {
            { 5, 5, 40, 10, 10, Vis | WS_GROUP, "TLABEL", "&Name:" },
            { 50, 5, 100, 12, 11, Vis | WS_TABSTOP | WS_GROUP, "TEDIT", "" },
            { 5, 20, 60, 10, 21, Vis | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, "TRADIO", "&Red" },
            { 5, 30, 60, 10, 22, Vis | WS_DISABLED | BS_AUTORADIOBUTTON, "TRADIO", "&Green" },
            { 5, 40, 60, 10, 23, Vis | BS_AUTORADIOBUTTON, "TRADIO", "&Blue" },
            { 5, 55, 60, 10, 30, Vis | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, "TCHECK", "&Turbo" },
            { 5, 70, 80, 10, 12, Vis | WS_GROUP, "TLABEL", "Salt && Pepper" },
            { 5, 90, 40, 14, 1, Vis | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, "TPUSH", "&OK" },
            { 50, 90, 40, 14, 2, Vis | WS_TABSTOP | BS_PUSHBUTTON, "TPUSH", "&Cancel" },
            { 95, 90, 40, 14, 40, Vis | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, "TPUSH", "&Help" },
            { 140, 90, 40, 14, 41, WS_TABSTOP | BS_PUSHBUTTON, "TPUSH", "Hidden" },
        } };
}

class DialogKeys : public DialogSession {
protected:
    void SetUp() override
    {
        DialogSession::SetUp();
        use_templates({ keys_template(),
            { "Plain", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, "",
                { { 5, 5, 60, 12, 11, Vis | WS_TABSTOP, "TEDIT", "" } } } });
        m_dlg = CreateDialog(1, "Keys", 0, noting_dialog_proc);
        ASSERT_NE(m_dlg, 0);
    }
    int focus_id() const { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }
    bool looks_default(int id) const
    {
        return SendDlgItemMessage(m_dlg, id, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON;
    }

    HWND m_dlg = 0;
};

TEST_F(DialogKeys, TabVisitsVisibleEnabledTabStopsInTemplateOrderAndWraps)
{
    EXPECT_EQ(focus_id(), 11);
    std::vector<int> forward;
    // Six presses go once round and one further. After 2 come 40, which is disabled, and 41, which
    // is hidden, so the focus wraps to 11.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(press(m_dlg, VK_TAB));
        forward.push_back(focus_id());
    }
    EXPECT_EQ(forward, (std::vector<int> { 21, 30, 1, 2, 11, 21 }));

    // The key down goes through IsDialogMessage as well and counts as held until the WM_KEYUP
    // below, so the tabs between run backward.
    press(m_dlg, VK_SHIFT);
    std::vector<int> backward;
    for (int i = 0; i < 6; ++i) {
        press(m_dlg, VK_TAB);
        backward.push_back(focus_id());
    }
    press(m_dlg, VK_SHIFT, WM_KEYUP);
    EXPECT_EQ(backward, (std::vector<int> { 11, 2, 1, 30, 21, 11 }));
}

TEST_F(DialogKeys, ControlDisabledByFlippingItsStyleIsSkippedAtOnce)
{
    HWND turbo = GetDlgItem(m_dlg, 30);
    // Sets the style bit directly, without EnableWindow, so the dialog manager has to read the
    // style at the moment of the key.
    SetWindowLong(turbo, GWL_STYLE, GetWindowLong(turbo, GWL_STYLE) | WS_DISABLED);
    press(m_dlg, VK_TAB);
    press(m_dlg, VK_TAB);
    EXPECT_EQ(focus_id(), 1);
    EXPECT_EQ(GetNextDlgTabItem(m_dlg, GetDlgItem(m_dlg, 21), FALSE), GetDlgItem(m_dlg, 1));
}

TEST_F(DialogKeys, ArrowsMoveInsideTheGroupSkippingDisabledAndClickAutoRadioButtons)
{
    // From 21, down skips the disabled 22 and reaches 23; from 23, right wraps to 21. Check box 30
    // is alone in its group, so an arrow leaves the focus there.
    struct Row {
        int from;
        UINT key;
        int to;
    } rows[] = {
        { 21, VK_DOWN, 23 },
        { 23, VK_RIGHT, 21 },
        { 21, VK_UP, 23 },
        { 23, VK_LEFT, 21 },
        { 30, VK_DOWN, 30 },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(std::to_string(r.from) + " key " + std::to_string(r.key));
        // Id 0 lies outside the group, so this clears every mark in it; a mark found later was set
        // by the arrow key.
        CheckRadioButton(m_dlg, 21, 23, 0);
        SendMessage(m_dlg, WM_NEXTDLGCTL, GetDlgItem(m_dlg, r.from), 1);
        g_notes.clear();
        EXPECT_TRUE(press(m_dlg, r.key));
        EXPECT_EQ(focus_id(), r.to);
        if (r.to != r.from) {
            EXPECT_EQ(IsDlgButtonChecked(m_dlg, r.to), 1u);
            EXPECT_EQ(g_notes,
                (std::vector<std::string> {
                    "command " + std::to_string(r.to) + " from " + std::to_string(r.to) }));
        }
    }
}

TEST_F(DialogKeys, ControlsThatWantArrowsOrCharactersKeepThem)
{
    SendMessage(m_dlg, WM_NEXTDLGCTL, GetDlgItem(m_dlg, 11), 1);
    press(m_dlg, VK_DOWN);
    EXPECT_EQ(focus_id(), 11);
    // The letter is the mnemonic of "&Red", but the edit's DLGC_WANTCHARS keeps plain characters
    // for itself.
    MSG ch { GetFocus(), WM_CHAR, 'r', 1, 0, { 0, 0 } };
    EXPECT_TRUE(IsDialogMessage(m_dlg, &ch));
    EXPECT_EQ(focus_id(), 11);
    EXPECT_EQ(IsDlgButtonChecked(m_dlg, 21), 0u);
}

TEST_F(DialogKeys, EditReachedByTabGetsAllItsTextSelected)
{
    // Starts from an empty selection at 2, so the range read at the end must come from the TAB.
    // From button 2 the focus wraps past 40 and 41 to the edit.
    SendDlgItemMessage(m_dlg, 11, EM_SETSEL, 0, MAKELPARAM(2, 2));
    SendMessage(m_dlg, WM_NEXTDLGCTL, GetDlgItem(m_dlg, 2), 1);
    press(m_dlg, VK_TAB);
    ASSERT_EQ(focus_id(), 11);
    EXPECT_EQ(SendDlgItemMessage(m_dlg, 11, EmGetSel, 0, 0), MAKELPARAM(0, 0x7FFF));
}

TEST_F(DialogKeys, EnterGoesToTheFocusedPushButtonOrTheDefaultOne)
{
    struct Row {
        char const* name;
        int focus; // reached with WM_NEXTDLGCTL, as Tab reaches it
        int set_default; // 0: leave it
        std::vector<std::string> notes;
    } rows[] = {
        { "edit uses the default id", 11, 0, { "command 1 from 1" } },
        { "focused push button", 2, 0, { "command 2 from 2" } },
        { "disabled default does nothing", 11, 40, {} },
        { "default id without a control", 11, 77, { "command 77 from none" } },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.name);
        SendMessage(m_dlg, DM_SETDEFID, r.set_default ? r.set_default : 1, 0);
        SendMessage(m_dlg, WM_NEXTDLGCTL, GetDlgItem(m_dlg, r.focus), 1);
        g_notes.clear();
        EXPECT_TRUE(press(m_dlg, VK_RETURN));
        EXPECT_EQ(g_notes, r.notes);
    }
}

TEST_F(DialogKeys, EnterWithoutDefaultButtonSendsIdokAndEscapeSendsIdcancel)
{
    HWND plain = CreateDialog(1, "Plain", 0, noting_dialog_proc);
    ASSERT_NE(plain, 0);
    EXPECT_EQ(SendMessage(plain, DM_GETDEFID, 0, 0), 0);
    SetFocus(GetDlgItem(plain, 11));
    press(plain, VK_RETURN);
    press(plain, VK_ESCAPE);
    // The focus must move back to this dialog, because press addresses the focused window and
    // IsDialogMessage refuses windows of other dialogs. ESC finds button 2 here, while "Plain" has
    // no such control.
    SetFocus(GetDlgItem(m_dlg, 11));
    press(m_dlg, VK_ESCAPE);
    EXPECT_EQ(g_notes,
        (std::vector<std::string> { "command 1 from none", "command 2 from none", "command 2 from 2" }));
}

TEST_F(DialogKeys, DefaultLookFollowsTheFocusOntoPushButtonsAndBack)
{
    EXPECT_EQ(SendMessage(m_dlg, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(1, DC_HASDEFID)));
    EXPECT_TRUE(looks_default(1));
    SendMessage(m_dlg, WM_NEXTDLGCTL, GetDlgItem(m_dlg, 1), 1);
    press(m_dlg, VK_TAB);
    ASSERT_EQ(focus_id(), 2);
    EXPECT_TRUE(looks_default(2));
    EXPECT_FALSE(looks_default(1));
    // The edit is no push button, so the default look returns to the button with the default id.
    press(m_dlg, VK_TAB);
    ASSERT_EQ(focus_id(), 11);
    EXPECT_TRUE(looks_default(1));
    EXPECT_FALSE(looks_default(2));
}

TEST_F(DialogKeys, MnemonicsFocusOrClickTheControlWhoseTextMarksTheLetter)
{
    struct Row {
        char const* name;
        UINT message;
        char letter;
        int focus;
        std::vector<std::string> notes;
    } rows[] = {
        { "check box is clicked", WM_SYSCHAR, 'T', 30, { "command 30 from 30" } },
        { "push button commands", WM_SYSCHAR, 'c', 30, { "command 2 from 2" } },
        { "disabled radio ignored", WM_SYSCHAR, 'g', 30, {} },
        { "disabled push ignored", WM_SYSCHAR, 'h', 30, {} },
        { "doubled ampersand is text", WM_SYSCHAR, 'p', 30, {} },
        { "plain character from a button", WM_CHAR, 'b', 23, { "command 23 from 23" } },
        { "label hands focus on", WM_SYSCHAR, 'n', 11, {} },
    };
    // The focus carries over between rows. The first click puts it on check box 30, which does not
    // ask for characters, so the later WM_CHAR works as a mnemonic without ALT.
    for (auto const& r : rows) {
        SCOPED_TRACE(r.name);
        g_notes.clear();
        MSG msg { GetFocus(), r.message, static_cast<WPARAM>(r.letter), 1, 0, { 0, 0 } };
        EXPECT_TRUE(IsDialogMessage(m_dlg, &msg));
        EXPECT_EQ(focus_id(), r.focus);
        EXPECT_EQ(g_notes, r.notes);
    }
    EXPECT_EQ(IsDlgButtonChecked(m_dlg, 30), 1u);
    EXPECT_EQ(IsDlgButtonChecked(m_dlg, 23), 1u);
}

TEST_F(DialogKeys, MessagesOfOtherWindowsAreNotTheDialogs)
{
    HWND plain = CreateDialog(1, "Plain", 0, noting_dialog_proc);
    // ESC would be a command for the dialog that holds this edit; m_dlg has to leave the message
    // unhandled.
    MSG msg { GetDlgItem(plain, 11), WM_KEYDOWN, VK_ESCAPE, 1, 0, { 0, 0 } };
    EXPECT_FALSE(IsDialogMessage(m_dlg, &msg));
    EXPECT_TRUE(g_notes.empty());
}

}
