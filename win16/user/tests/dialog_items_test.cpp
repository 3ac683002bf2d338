// Dialog items by id: text with its buffer limit, 16-bit numbers both ways, and the check
// calls, none of which notify the dialog.
#include "dialog_fixture.h"

using namespace dialog_test;

namespace {

// Checks the calls that reach a control through its dialog and id, against a dialog with an edit,
// two radio buttons and a check box. SetUp registers the template and creates the dialog; the
// tests then write through one call and read back through another, running tables of cases on the
// same controls. The dialog's procedure notes each WM_COMMAND, so an empty g_notes shows that a
// call stayed silent.
class DialogItems : public DialogSession {
protected:
    void SetUp() override
    {
        DialogSession::SetUp();
        use_templates({ { "Items", WS_POPUP, 0, 0, 100, 60, "",
            { { 5, 5, 60, 12, 11, WS_VISIBLE | WS_TABSTOP, "TEDIT", "" },
                { 5, 20, 40, 10, 101, WS_VISIBLE | BS_RADIOBUTTON, "TRADIO", "a" },
                { 5, 30, 40, 10, 102, WS_VISIBLE | BS_RADIOBUTTON, "TRADIO", "b" },
                { 5, 40, 40, 10, 104, WS_VISIBLE | BS_AUTOCHECKBOX, "TCHECK", "c" } } } });
        m_dlg = CreateDialog(1, "Items", 0, noting_dialog_proc);
        ASSERT_NE(m_dlg, 0);
    }
    HWND m_dlg = 0;
};

TEST_F(DialogItems, GetDlgItemTextCopiesAtMostTheLimitLessOne)
{
    SetDlgItemText(m_dlg, 11, "A:\\DISK");
    // The limit counts the terminating zero while the result does not: the text has 7 characters,
    // so limit 8 copies it whole and limit 7 copies 6.
    struct Row {
        int limit;
        char const* text;
        int copied;
    } rows[] = { { 80, "A:\\DISK", 7 }, { 8, "A:\\DISK", 7 }, { 7, "A:\\DIS", 6 }, { 1, "", 0 } };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.limit);
        char buf[80];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(GetDlgItemText(m_dlg, 11, buf, r.limit), r.copied);
        EXPECT_STREQ(buf, r.text);
    }
    char buf[4] = "zz";
    EXPECT_EQ(GetDlgItemText(m_dlg, 99, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(SendDlgItemMessage(m_dlg, 99, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(DialogItems, NumbersAreSixteenBitBothWays)
{
    struct Set {
        UINT value;
        BOOL is_signed;
        char const* text;
    } sets[]
        = { { 65535, TRUE, "-1" }, { 65535, FALSE, "65535" }, { 32768, TRUE, "-32768" }, { 0, FALSE, "0" } };
    for (auto const& s : sets) {
        SCOPED_TRACE(s.text);
        SetDlgItemInt(m_dlg, 11, s.value, s.is_signed);
        char buf[16];
        GetDlgItemText(m_dlg, 11, buf, sizeof buf);
        EXPECT_STREQ(buf, s.text);
    }
    // Leading blanks are skipped and reading stops at the first character that is no digit, but at
    // least one digit is needed. A value out of range fails: 32768 is one past the signed limit,
    // while -32768 comes back as its 16-bit pattern 32768.
    struct Get {
        char const* text;
        BOOL is_signed;
        UINT value;
        BOOL ok;
    } gets[] = {
        { "  42", FALSE, 42, TRUE },
        { "-7", TRUE, static_cast<UINT>(-7), TRUE },
        { "-7", FALSE, 0, FALSE },
        { "32767", TRUE, 32767, TRUE },
        { "32768", TRUE, 0, FALSE },
        { "-32768", TRUE, 32768, TRUE },
        { "65535", FALSE, 65535, TRUE },
        { "65536", FALSE, 0, FALSE },
        { "", FALSE, 0, FALSE },
        { "12ab", FALSE, 12, TRUE },
        { "x1", FALSE, 0, FALSE },
    };
    for (auto const& g : gets) {
        SCOPED_TRACE(g.text);
        SetDlgItemText(m_dlg, 11, g.text);
        // Neither TRUE nor FALSE, so the check fails if the call leaves the flag unwritten.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(m_dlg, 11, &ok, g.is_signed), g.value);
        EXPECT_EQ(ok, g.ok);
    }
}

TEST_F(DialogItems, CheckRadioButtonSetsTheRangeWithoutNotifying)
{
    struct Row {
        int first, last, check;
        UINT a, b, c;
    } rows[] = {
        { 101, 102, 102, 0, 1, 1 }, // the check box outside the range keeps its mark
        { 101, 104, 101, 1, 0, 0 }, // a check box inside the range is unchecked too
        { 101, 104, 103, 0, 0, 0 }, // an id without a control checks nothing
        { 101, 102, 200, 0, 0, 1 },
    };
    HWND focus = GetFocus();
    for (auto const& r : rows) {
        SCOPED_TRACE(std::to_string(r.first) + ".." + std::to_string(r.last) + " " + std::to_string(r.check));
        // Each row starts with 101 and 104 marked, but 102 keeps what the row before left. The
        // first row marks it, so the 0 in the second shows that the call cleared it.
        CheckDlgButton(m_dlg, 101, 1);
        CheckDlgButton(m_dlg, 104, 1);
        CheckRadioButton(m_dlg, r.first, r.last, r.check);
        EXPECT_EQ(IsDlgButtonChecked(m_dlg, 101), r.a);
        EXPECT_EQ(IsDlgButtonChecked(m_dlg, 102), r.b);
        EXPECT_EQ(IsDlgButtonChecked(m_dlg, 104), r.c);
    }
    EXPECT_TRUE(g_notes.empty());
    EXPECT_EQ(GetFocus(), focus);
}

}
