// EDIT (single line): typing and editing keys, the text limit, selections, case conversion,
// text reads with their limit, and the notifications a change sends.
#include "controls_fixture.h"
#include "win16/kernel/code_page.h"
#include "win16/user/controls/caret.h"
#include "win16/user/input.h"
#include "win16/user/keyboard.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace controls_test {
namespace {

using EditTest = Controls;

// Drives a single-line EDIT control from outside and checks what it shows and reports. A test
// makes the control, in most cases gives it the focus and lets settle run, then sends keys or
// messages and reads the outcome back through text_of and selection. Notifications collect in
// g_notes, which is shared, so tests that check them clear it first. text_of reads through a
// 128-byte buffer, so a text compared with it must stay under 128 bytes.
std::string text_of(HWND hwnd)
{
    char buf[128];
    GetWindowText(hwnd, buf, sizeof buf);
    return buf;
}

// The result packs the start in the low word and the end in the high word, so it compares directly
// with MAKELONG(start, end); a bare caret has both equal.
DWORD selection(HWND hwnd) { return static_cast<DWORD>(SendMessage(hwnd, EM_GETSEL, 0, 0)); }

TEST_F(EditTest, KeysEditTheTextAroundTheCaret)
{
    // ch is the character that goes with the key, 0 where the key types none. The rows at offset 0
    // and offset 3 cover the edges, where Backspace, Delete and the arrows must change nothing,
    // and Return must leave the text alone.
    struct Row {
        char const* start;
        WORD caret;
        UINT vk;
        char ch;
        char const* text;
        WORD caret_after;
    } const rows[] = {
        { "abc", 3, 'D', 'd', "abcd", 4 },
        { "abc", 1, 'X', 'x', "axbc", 2 },
        { "abc", 3, VK_BACK, '\b', "ab", 2 },
        { "abc", 0, VK_BACK, '\b', "abc", 0 },
        { "abc", 1, VK_DELETE, 0, "ac", 1 },
        { "abc", 3, VK_DELETE, 0, "abc", 3 },
        { "abc", 2, VK_HOME, 0, "abc", 0 },
        { "abc", 0, VK_END, 0, "abc", 3 },
        { "abc", 2, VK_LEFT, 0, "abc", 1 },
        { "abc", 0, VK_LEFT, 0, "abc", 0 },
        { "abc", 2, VK_RIGHT, 0, "abc", 3 },
        { "abc", 3, VK_RIGHT, 0, "abc", 3 },
        { "abc", 1, VK_RETURN, '\r', "abc", 1 },
    };
    HWND e = make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 100, 20, 120);
    SetFocus(e);
    settle();
    for (auto const& r : rows) {
        SCOPED_TRACE(testing::Message() << r.start << " at " << r.caret << " key " << r.vk);
        // The text has to be set before the caret, since EM_SETSEL clamps to the text present: on
        // the empty control of the first row, offset 3 would become 0.
        SetWindowText(e, r.start);
        SendMessage(e, EM_SETSEL, 0, MAKELPARAM(r.caret, r.caret));
        key(r.vk, r.ch);
        EXPECT_EQ(text_of(e), r.text);
        EXPECT_EQ(selection(e), MAKELONG(r.caret_after, r.caret_after));
    }
}

TEST_F(EditTest, TypingReplacesTheSelection)
{
    HWND e = make("EDIT", "C:\\WINDOWS", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 100, 20, 120);
    SetFocus(e);
    settle();
    // 0x7FFF lies past the ten characters, so the end is clamped to 10 and the whole path is
    // selected. The typed 'a' then replaces all of it and ':' goes in behind.
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    EXPECT_EQ(selection(e), MAKELONG(0, 10));
    type("a:");
    EXPECT_EQ(text_of(e), "a:");
    // The ends are given in reverse order and still select the "a", so Backspace removes the
    // selection and leaves ":".
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(1, 0));
    EXPECT_EQ(selection(e), MAKELONG(0, 1)) << "EM_GETSEL gives the smaller end first";
    key(VK_BACK, '\b');
    EXPECT_EQ(text_of(e), ":");
}

TEST_F(EditTest, ShiftWithTheCaretKeysAndTheMouseExtendsTheSelection)
{
    // The last row has no Shift: the caret moves from 2 to 3 and both ends stay equal.
    struct Row {
        WORD caret;
        char const* keys;
        DWORD selection; // MAKELONG(smaller end, larger end)
    } const rows[] = {
        { 1, "SHIFT+RIGHT", MAKELONG(1, 2) },
        { 3, "SHIFT+LEFT", MAKELONG(2, 3) },
        { 2, "SHIFT+HOME", MAKELONG(0, 2) },
        { 2, "SHIFT+END", MAKELONG(2, 6) },
        { 0, "SHIFT+END", MAKELONG(0, 6) },
        { 2, "RIGHT", MAKELONG(3, 3) },
    };
    HWND e = make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 100, 20, 120);
    SetFocus(e);
    settle();
    for (auto const& r : rows) {
        SCOPED_TRACE(r.keys);
        SetWindowText(e, "abcdef");
        SendMessage(e, EM_SETSEL, 0, MAKELPARAM(r.caret, r.caret));
        // The parsed result is dereferenced at once, so a string added to the table must be one
        // that parse_key_combo accepts.
        win16::user::press_keys(*win16::user::parse_key_combo(r.keys));
        settle();
        EXPECT_EQ(selection(e), r.selection);
    }
    // Shift+Home, then typing replaces what it selected; Shift+Right twice grows one selection.
    SetWindowText(e, "A:\\");
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(3, 3));
    win16::user::press_keys(*win16::user::parse_key_combo("SHIFT+HOME"));
    type("b:");
    EXPECT_EQ(text_of(e), "b:");
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0));
    // Shift stays down over both presses, so the second extends the first selection, from 0..1 to
    // 0..2. It must come up again before the plain click below.
    win16::user::key_down(VK_SHIFT);
    win16::user::press_keys({ VK_RIGHT });
    win16::user::press_keys({ VK_RIGHT });
    win16::user::key_up(VK_SHIFT);
    settle();
    EXPECT_EQ(selection(e), MAKELONG(0, 2));
    // A click puts the caret down; a Shift+click keeps the other end.
    SetWindowText(e, "abcdef");
    // Two pixels from the left edge is before the middle of the first letter, so the caret lands
    // at offset 0, which becomes the fixed end for the Shift+click.
    click(at(e, 2, 10));
    EXPECT_EQ(selection(e), MAKELONG(0, 0));
    win16::user::key_down(VK_SHIFT);
    settle();
    // x = 80 is to the right of all six letters, so the moving end goes to 6 while the other stays
    // at 0.
    click(at(e, 80, 10));
    win16::user::key_up(VK_SHIFT);
    settle();
    EXPECT_EQ(selection(e), MAKELONG(0, 6));
}

TEST_F(EditTest, ADoubleByteCharacterIsTypedSteppedOverAndDeletedWhole)
{
    // The code page must be set before the typing: text_input is given UTF-8, and the control
    // receives the bytes of the session code page, here E4 B8 AD turned into A4 A4.
    win16::set_session_code_page(950);
    HWND e = make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 100, 20, 120);
    SetFocus(e);
    settle();
    // 中 is A4 A4 in Big5; the lead byte alone does not go in.
    win16::user::text_input("a\xE4\xB8\xAD" "b");
    settle();
    EXPECT_EQ(text_of(e), "a\xA4\xA4" "b");
    // Offsets count bytes: 'a' is at 0, the pair at 1 and 2, 'b' at 3. From the end at 4 the first
    // Left gives 3 and the second gives 1, never 2.
    key(VK_LEFT);
    key(VK_LEFT);
    EXPECT_EQ(selection(e), MAKELONG(1, 1)) << "the caret stepped over both bytes";
    key(VK_RIGHT);
    EXPECT_EQ(selection(e), MAKELONG(3, 3));
    // With the caret at 3, Backspace takes out bytes 1 and 2 together and leaves the caret at 1,
    // where the character is typed again for the Delete check.
    key(VK_BACK, '\b');
    EXPECT_EQ(text_of(e), "ab");
    win16::user::text_input("\xE4\xB8\xAD");
    settle();
    key(VK_HOME);
    key(VK_RIGHT);
    key(VK_DELETE);
    EXPECT_EQ(text_of(e), "ab");
    // The code page belongs to the session and not to this control, so it is set back for whatever
    // runs next.
    win16::set_session_code_page(1252);
}

TEST_F(EditTest, SetSelClampsAndTakesMinusOneAsTheEnd)
{
    // 0xFFFF is -1 in 16 bits. As the end it means the end of the text, 5 for "hello"; as the
    // start it leaves no selection, only a caret at the given end, so 0xFFFF..2 gives 2..2. With
    // 9..12 both ends are clamped to 5.
    struct Row {
        WORD start, end;
        DWORD got;
    } const rows[] = {
        { 0, 0xFFFF, MAKELONG(0, 5) }, { 2, 0x7FFF, MAKELONG(2, 5) }, { 1, 3, MAKELONG(1, 3) },
        { 9, 12, MAKELONG(5, 5) }, { 0xFFFF, 2, MAKELONG(2, 2) },
    };
    HWND e = make("EDIT", "hello", WS_BORDER, 10, 10, 100, 20, 120);
    for (auto const& r : rows) {
        SCOPED_TRACE(testing::Message() << r.start << ".." << r.end);
        SendMessage(e, EM_SETSEL, 0, MAKELPARAM(r.start, r.end));
        EXPECT_EQ(selection(e), r.got);
    }
}

TEST_F(EditTest, LimitStopsTypingButNotSetText)
{
    HWND e = make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 140, 20, 120);
    SendMessage(e, EM_LIMITTEXT, 3, 0);
    SetFocus(e);
    settle();
    g_notes.clear();
    type("abcd");
    EXPECT_EQ(text_of(e), "abc");
    auto codes = codes_from(e);
    // Three of the four characters go in and each sends EN_CHANGE; the refused 'd' sends
    // EN_MAXTEXT instead.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 3);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 1);
    SetWindowText(e, "longer text");
    EXPECT_EQ(text_of(e), "longer text");
}

TEST_F(EditTest, WithoutAutoScrollTheTextNeverOutgrowsTheControl)
{
    // The two controls have the same width of 30 pixels and differ in ES_AUTOHSCROLL, so that
    // style alone accounts for the different lengths.
    HWND narrow = make("EDIT", "", WS_BORDER, 10, 10, 30, 20, 120);
    HWND wide = make("EDIT", "", WS_BORDER | ES_AUTOHSCROLL, 10, 40, 30, 20, 121);
    for (HWND e : { narrow, wide }) {
        SetFocus(e);
        settle();
        type("wwwwwwwwwwwwwwww");
    }
    // How many letters fit depends on the font, so the check asks only for some, but fewer than
    // the sixteen typed.
    EXPECT_LT(text_of(narrow).size(), 16u);
    EXPECT_GT(text_of(narrow).size(), 0u);
    EXPECT_EQ(text_of(wide).size(), 16u);
}

TEST_F(EditTest, UpperCaseStyleConvertsTypedAndSetText)
{
    HWND e = make("EDIT", "a:\\", WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL, 10, 10, 100, 20, 120);
    EXPECT_EQ(text_of(e), "A:\\");
    SetFocus(e);
    settle();
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(3, 3));
    type("disk1");
    EXPECT_EQ(text_of(e), "A:\\DISK1");
}

TEST_F(EditTest, GetTextCopiesAtMostTheBufferLessOne)
{
    HWND e = make("EDIT", "abcdef", WS_BORDER, 10, 10, 100, 20, 120);
    // The size includes the terminating zero: 7 holds all six letters, 6 holds five, and 1 holds
    // just the zero, for which the copied count is 0.
    struct Row {
        WPARAM size;
        LRESULT copied;
        char const* text;
    } const rows[] = { { 7, 6, "abcdef" }, { 6, 5, "abcde" }, { 1, 0, "" }, { 100, 6, "abcdef" } };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.size);
        char buf[128];
        // The buffer starts full of 'x', so a terminating zero within it must come from the
        // control.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(SendMessage(e, WM_GETTEXT, r.size, reinterpret_cast<LPARAM>(buf)), r.copied);
        EXPECT_STREQ(buf, r.text);
    }
    EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 6);
}

TEST_F(EditTest, FocusMakesTheCaretAndLosingItDestroysIt)
{
    HWND e = make("EDIT", "ab", WS_BORDER, 10, 10, 100, 20, 120);
    HWND other = make("BUTTON", "x", BS_PUSHBUTTON, 10, 40, 40, 20, 1);
    g_notes.clear();
    SetFocus(e);
    settle();
    EXPECT_EQ(win16::user::controls::caret().owner, e);
    EXPECT_EQ(win16::user::controls::caret().hide_count, 0);
    SetFocus(other);
    settle();
    EXPECT_EQ(win16::user::controls::caret().owner, 0);
    // The comparison covers the whole list, so it fixes the order and also rules out a change
    // notification when the focus moves.
    EXPECT_EQ(codes_from(e), (std::vector<WORD> { EN_SETFOCUS, EN_KILLFOCUS }));
}

TEST_F(EditTest, DisabledEditIgnoresTyping)
{
    HWND e = make("EDIT", "ab", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 100, 20, 120);
    SetFocus(e);
    settle();
    // The bit is added once the control has the focus, and the old style is read first to keep its
    // other bits.
    SetWindowLong(e, GWL_STYLE, GetWindowLong(e, GWL_STYLE) | WS_DISABLED);
    type("cd");
    key(VK_BACK, '\b');
    EXPECT_EQ(text_of(e), "ab");
}

}
}
