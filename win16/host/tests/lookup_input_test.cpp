// The host face over real controls: finding them as a script names them, asking their
// state, and working them with the mouse and keyboard as a person would.
#include "win16/host/input.h"
#include "win16/host/lookup.h"
#include "win16/user/controls/tests/controls_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace host = win16::host;
using HostFace = controls_test::Controls;

// Both buttons share ID 7 and the edit is made between them, so a result in the wrong order or
// with a wrong member shows up.
TEST_F(HostFace, ControlsAreFoundByIdAndClassInCreationOrder)
{
    HWND first = make("BUTTON", "One", BS_PUSHBUTTON, 0, 0, 40, 20, 7);
    HWND edit = make("EDIT", "", ES_LEFT, 0, 30, 80, 20, 8);
    HWND second = make("BUTTON", "Two", BS_PUSHBUTTON, 50, 0, 40, 20, 7);

    EXPECT_EQ(host::controls_of_class(controls_test::g_host, "button"), (std::vector<HWND> { first, second }));
    EXPECT_EQ(host::controls_with_id(controls_test::g_host, 7), (std::vector<HWND> { first, second }));
    EXPECT_EQ(host::controls_with_id(controls_test::g_host, 8), (std::vector<HWND> { edit }));
    EXPECT_TRUE(host::controls_with_id(controls_test::g_host, 9).empty());
    EXPECT_EQ(host::controls_of_class(controls_test::g_host, "Edit"), (std::vector<HWND> { edit }));
    EXPECT_EQ(host::window_text(second), "Two");
}

TEST_F(HostFace, TopLevelWindowsAreFoundByTitleOnlyWhileShown)
{
    HWND shown = 0, hidden = 0;
    controls_test::in_host_task([&] {
        shown = CreateWindow("ControlHost", "Setup", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
        // Differs from the first window in lacking WS_VISIBLE, which is what must keep it out of
        // both the title search and the title list.
        hidden = CreateWindow("ControlHost", "Hidden", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, nullptr);
    });
    ASSERT_NE(shown, 0);
    ASSERT_NE(hidden, 0);
    EXPECT_EQ(host::window_titled("Setup"), shown);
    EXPECT_EQ(host::window_titled("Hidden"), 0);
    // Unlike class names, titles are matched with their case.
    EXPECT_EQ(host::window_titled("setup"), 0) << "titles compare exactly";
    auto titles = host::window_titles();
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Setup"), titles.end());
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "Hidden"), titles.end());
}

// Covers a checked box, a disabled button and a closed combo box, so each query has a control that
// should answer yes or no to it.
TEST_F(HostFace, StateIsAskedOfEachControl)
{
    HWND check = make("BUTTON", "Check", BS_AUTOCHECKBOX, 0, 0, 60, 20, 1);
    HWND off = make("BUTTON", "Off", BS_PUSHBUTTON, 0, 25, 60, 20, 2);
    HWND combo = make("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 70, 0, 80, 80, 3);
    SendMessage(check, BM_SETCHECK, 1, 0);
    EnableWindow(off, FALSE);
    for (char const* s : { "60 Hz", "72 Hz" })
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    settle();

    EXPECT_TRUE(host::is_checked(check));
    EXPECT_TRUE(host::is_enabled(check));
    EXPECT_FALSE(host::is_enabled(off));
    EXPECT_FALSE(host::is_combo_box(check));
    EXPECT_TRUE(host::is_combo_box(combo));
    EXPECT_EQ(host::list_entries(combo), (std::vector<std::string> { "60 Hz", "72 Hz" }));
    // Adding strings selects nothing, so the combo box answers with an error that the lookup
    // reports as -1.
    EXPECT_EQ(host::selected_entry(combo), -1);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    // Entries count from zero, so 1 is "72 Hz", the second of the two.
    EXPECT_EQ(host::selected_entry(combo), 1);
    EXPECT_FALSE(host::is_dropped(combo));
    EXPECT_FALSE(host::combo_entry_point(combo, 0)) << "no point while the list is closed";
}

// Follows the whole path of a pick by mouse: a click opens the list, the lookup gives the entry's
// screen point, and a click there selects the entry and closes the list.
TEST_F(HostFace, AComboEntryIsPickedWithTheMouse)
{
    HWND combo = make("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL, 20, 10, 90, 80, 130);
    for (char const* s : { "56 Hz", "60 Hz", "72 Hz", "75 Hz", "85 Hz" })
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Starts on a different entry from the one picked later, so the final check proves that the
    // click changed the selection.
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    settle();

    host::click_window(combo);
    settle();
    ASSERT_TRUE(host::is_dropped(combo));
    // The five entries have indexes 0 to 4, so 5 is the first one out of range.
    EXPECT_FALSE(host::combo_entry_point(combo, 5)) << "there is no sixth entry";
    auto pt = host::combo_entry_point(combo, 3);
    ASSERT_TRUE(pt);
    host::click_at(pt->x, pt->y);
    settle();
    EXPECT_FALSE(host::is_dropped(combo));
    EXPECT_EQ(host::selected_entry(combo), 3);
    // A drop-down list's own text is that of its selected entry, here index 3.
    EXPECT_EQ(host::window_text(combo), "75 Hz");
}

TEST_F(HostFace, TypedCharactersReachTheFocusedEditWithTheirKeys)
{
    // ES_AUTOHSCROLL lets the text run past the visible width of the field.
    HWND edit = make("EDIT", "", ES_LEFT | ES_AUTOHSCROLL, 0, 0, 150, 20, 1);
    SetFocus(edit);
    settle();
    // The string mixes capitals, digits, a space and punctuation. Settling after each character
    // lets the edit take it before the next is typed.
    for (char ch : std::string("A:\\Q472 x_1")) {
        host::type_character(ch);
        settle();
    }
    EXPECT_EQ(host::window_text(edit), "A:\\Q472 x_1");

    // Pairs a character with the virtual key expected for it. Letters give their capital's key in
    // either case, '(' gives the key of the 9 it shares on a US keyboard, and 0xE9 gives 0 for no
    // key.
    struct Row {
        unsigned char ch;
        UINT vk;
    } const rows[] = { { 'a', 'A' }, { 'Z', 'Z' }, { '7', '7' }, { ' ', VK_SPACE }, { '\\', 0xDC }, { ':', 0xBA },
        { '_', 0xBD }, { '(', '9' }, { 0xE9, 0 } };
    for (auto const& r : rows)
        EXPECT_EQ(host::typing_key(r.ch), r.vk) << r.ch;
}

}
