// COMBOBOX (drop-down list): the CB_ messages, and the list worked with the mouse and the
// keyboard, with the notifications each user action sends.
#include "controls_fixture.h"
#include "win16/user/controls/combobox.h"

#include <string>

namespace controls_test {
namespace {

using ComboTest = Controls;
using win16::user::controls::combo_entry_point;

// CB_GETLBTEXT carries no buffer size, so entries in these tests must stay under 64 characters.
// The buffer starts zeroed, and a call that writes nothing gives an empty string.
std::string entry(HWND c, int i)
{
    char buf[64] = {};
    SendMessage(c, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
}

// Returns the index the entry landed on, which in a sorted combo need not be the last.
LRESULT add(HWND c, char const* s) { return SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }

// A combo with five entries and "60 Hz", index 1, selected. That leaves room to move both up and
// down.
class ComboWithRates : public Controls {
protected:
    void SetUp() override
    {
        Controls::SetUp();
        m_combo = make("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL, 20, 10, 90, 80, 130);
        for (char const* s : { "56 Hz", "60 Hz", "72 Hz", "75 Hz", "85 Hz" })
            add(m_combo, s);
        SendMessage(m_combo, CB_SETCURSEL, 1, 0);
        settle();
        // Drops whatever was noted during the set-up, so a test sees only the notifications of its
        // own actions.
        g_notes.clear();
    }
    HWND m_combo = 0;
};

// Works the list without any user input: adding, inserting, selecting, deleting and clearing, with
// the return value of each message.
TEST_F(ComboTest, MessagesKeepEntriesAndSelection)
{
    HWND c = make("COMBOBOX", "", CBS_DROPDOWNLIST, 10, 10, 80, 60, 130);
    EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(add(c, "60 Hz"), 0);
    EXPECT_EQ(add(c, "72 Hz"), 1);
    EXPECT_EQ(SendMessage(c, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("87 Hz(I)")), 0);
    // Index -1 appends. The list is now "87 Hz(I)", "60 Hz", "72 Hz", "75 Hz", so the new entry is
    // number 3.
    EXPECT_EQ(SendMessage(c, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("75 Hz")), 3);
    EXPECT_EQ(entry(c, 0), "87 Hz(I)");
    EXPECT_EQ(entry(c, 3), "75 Hz");
    EXPECT_EQ(SendMessage(c, CB_GETLBTEXTLEN, 0, 0), 8);
    // With four entries, index 4 is the first one out of range.
    EXPECT_EQ(SendMessage(c, CB_GETLBTEXTLEN, 4, 0), CB_ERR);

    struct Row {
        int set;
        LRESULT result;
        LRESULT cursel;
    } const rows[] = { { 2, 2, 2 }, { 0, 0, 0 }, { 3, 3, 3 }, { 4, CB_ERR, CB_ERR }, { -1, CB_ERR, CB_ERR } };
    // An index out of range returns CB_ERR and also clears the selection. The row with 4 follows a
    // valid selection of 3, so the clearing is visible there.
    for (auto const& r : rows) {
        SCOPED_TRACE(r.set);
        EXPECT_EQ(SendMessage(c, CB_SETCURSEL, static_cast<WPARAM>(r.set), 0), r.result);
        EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), r.cursel);
    }

    SendMessage(c, CB_SETCURSEL, 2, 0);
    // Deleting returns the number of entries left. The selected "72 Hz" moves from index 2 to 1
    // when entry 0 goes.
    EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1) << "the selection follows its entry";
    EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 1, 0), 2);
    // Here the deleted entry was the selected one, so no selection remains instead of passing to a
    // neighbour.
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessage(c, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_TRUE(g_notes.empty()) << "programmatic changes send nothing";
}

// "C" lands after "b", so the order ignores case; by character code a capital would come first.
TEST_F(ComboTest, SortedComboInsertsInOrder)
{
    HWND c = make("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT, 10, 10, 80, 60, 130);
    EXPECT_EQ(add(c, "b"), 0);
    EXPECT_EQ(add(c, "a"), 0);
    EXPECT_EQ(add(c, "C"), 2);
    EXPECT_EQ(entry(c, 1), "b");
}

// The height of 60 given at creation includes room for the dropped list, while the window itself
// covers only the field. The bounds are loose because the field height depends on the font.
TEST_F(ComboTest, WindowKeepsTheFieldHeightOnly)
{
    HWND c = make("COMBOBOX", "", CBS_DROPDOWNLIST, 10, 10, 80, 60, 130);
    RECT r;
    GetWindowRect(c, &r);
    EXPECT_EQ(r.right - r.left, 80);
    EXPECT_LT(r.bottom - r.top, 40);
    EXPECT_GT(r.bottom - r.top, 8);
}

// Opens the list with one click and picks with another. The notes are not cleared in between, so
// the second list of codes repeats the first two.
TEST_F(ComboWithRates, MousePicksAnEntryFromTheDroppedList)
{
    click(at(m_combo, 10, 5));
    EXPECT_TRUE(SendMessage(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(codes_from(m_combo), (std::vector<WORD> { CBN_SETFOCUS, CBN_DROPDOWN }));
    POINT p;
    // Gives a screen point on the entry, ready for click(), and succeeds only while the list is
    // down.
    ASSERT_TRUE(combo_entry_point(m_combo, 3, p));
    click(p);
    EXPECT_FALSE(SendMessage(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(m_combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(codes_from(m_combo),
        (std::vector<WORD> { CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP }));
    char buf[16];
    GetWindowText(m_combo, buf, sizeof buf);
    // The window text follows the selection: entry 3 is "75 Hz".
    EXPECT_STREQ(buf, "75 Hz");
}

// The pointer passes over entry 4 before the press, so the test also shows that pointing at an
// entry does not select it.
TEST_F(ComboWithRates, PressOutsideTheListClosesItWithoutAChoice)
{
    click(at(m_combo, 85, 5));
    ASSERT_TRUE(SendMessage(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    POINT p;
    ASSERT_TRUE(combo_entry_point(m_combo, 4, p));
    move(p);
    // The combo ends at x 110, so this point is on the host, to the right of both field and list.
    click({ 150, 110 });
    EXPECT_FALSE(SendMessage(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(m_combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codes_from(m_combo), (std::vector<WORD> { CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP }));
    // A list that closed but kept the capture would go on swallowing the mouse input of other
    // windows.
    EXPECT_EQ(GetCapture(), 0);
}

// The rows build on one another, starting from selection 1, so their order matters. While the list
// is closed an arrow key selects at once and sends CBN_SELCHANGE, or nothing at the end of the
// list. While it is dropped, arrows only move the mark: two downs from 0 leave the selection at 0
// until Return makes it 2. Escape closes the list and keeps the old selection.
TEST_F(ComboWithRates, KeyboardWorksTheClosedAndTheDroppedList)
{
    SetFocus(m_combo);
    settle();
    g_notes.clear();
    struct Row {
        UINT vk;
        bool alt;
        LRESULT cursel;
        bool dropped;
        std::vector<WORD> codes;
    } const rows[] = {
        { VK_DOWN, false, 2, false, { CBN_SELCHANGE } },
        { VK_UP, false, 1, false, { CBN_SELCHANGE } },
        { VK_UP, false, 0, false, { CBN_SELCHANGE } },
        { VK_UP, false, 0, false, {} },
        { VK_DOWN, true, 0, true, { CBN_DROPDOWN } },
        { VK_DOWN, false, 0, true, {} },
        { VK_DOWN, false, 0, true, {} },
        { VK_RETURN, false, 2, false, { CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP } },
        { VK_F4, false, 2, true, { CBN_DROPDOWN } },
        { VK_DOWN, false, 2, true, {} },
        { VK_ESCAPE, false, 2, false, { CBN_SELENDCANCEL, CBN_CLOSEUP } },
        { VK_END, false, 4, false, { CBN_SELCHANGE } },
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        auto const& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i);
        g_notes.clear();
        key(r.vk, 0, r.alt);
        EXPECT_EQ(SendMessage(m_combo, CB_GETCURSEL, 0, 0), r.cursel);
        EXPECT_EQ(SendMessage(m_combo, CB_GETDROPPEDSTATE, 0, 0) != 0, r.dropped);
        // The codes are compared in order, so the change must be told before the list reports that
        // it closed.
        EXPECT_EQ(codes_from(m_combo), r.codes);
    }
}

// Opens the list by message and reads the colours straight from the screen.
TEST_F(ComboWithRates, DroppedListShowsTheEntriesWithTheSelectionMarked)
{
    SendMessage(m_combo, CB_SHOWDROPDOWN, TRUE, 0);
    settle();
    ASSERT_TRUE(SendMessage(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    POINT p;
    ASSERT_TRUE(combo_entry_point(m_combo, 1, p));
    // The sample is taken 40 pixels to the right, where it must hit the background and not the
    // text. Screen pixels are 0xRRGGBB, so 0x000080 is dark blue.
    std::uint32_t marked = win16::user::screen().pixel(p.x + 40, p.y) & 0xFFFFFF;
    ASSERT_TRUE(combo_entry_point(m_combo, 2, p));
    std::uint32_t plain = win16::user::screen().pixel(p.x + 40, p.y) & 0xFFFFFF;
    EXPECT_EQ(marked, 0x000080u) << "COLOR_HIGHLIGHT behind the selected entry";
    EXPECT_EQ(plain, 0xFFFFFFu);
    // An entry below the fold scrolls into view at the bottom row.
    ASSERT_TRUE(combo_entry_point(m_combo, 4, p));
    // Asking for entry 4 scrolled the list, and it has to be repainted before anything else is
    // looked at.
    settle();
    // Kept apart because the next call overwrites p.
    POINT below = p;
    ASSERT_TRUE(combo_entry_point(m_combo, 3, p));
    EXPECT_LT(p.y, below.y);
    SendMessage(m_combo, CB_SHOWDROPDOWN, FALSE, 0);
    settle();
    EXPECT_FALSE(combo_entry_point(m_combo, 1, p));
}

// No command at all is expected, not even CBN_SETFOCUS, so the press must not give the combo the
// focus either.
TEST_F(ComboWithRates, DisabledComboDoesNotDrop)
{
    SetWindowLong(m_combo, GWL_STYLE, GetWindowLong(m_combo, GWL_STYLE) | WS_DISABLED);
    click(at(m_combo, 10, 5));
    EXPECT_FALSE(SendMessage(m_combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(commands_from(m_combo).empty());
}

}
}
