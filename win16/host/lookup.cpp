/*
 * Answers questions about a running session by reading its live state through the Windows API and
 * the USER and Program Manager layers, keeping nothing between calls. The control queries share
 * one walk over a window's children and differ in the test they apply, while the list queries
 * check the class name first to choose combo box or list box messages. Message box and Program
 * Manager records are copied into the host's own structures.
 */
#include "win16/host/lookup.h"

#include "win16/progman/progman.h"
#include "win16/user/controls/combobox.h"
#include "win16/user/msgbox.h"
#include "win16/user/window.h"

#include <algorithm>
#include <cctype>

namespace win16::host {

namespace {

    // The list box messages, asked of a control that is not a combo box.
    constexpr UINT ListGetCurSel = WM_USER + 9;
    constexpr UINT ListGetText = WM_USER + 10;
    constexpr UINT ListGetCount = WM_USER + 12;
    // More entries than any list of the programs holds; a runaway count stops here.
    constexpr LRESULT MaxEntries = 1000;

    // The sizes are compared first, since std::equal reads as many characters from b as a has. The
    // casts matter because tolower is undefined for negative values, which code page bytes above
    // 0x7F become where char is signed.
    bool iequals(std::string_view a, std::string_view b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        });
    }

    template<typename Match>
    std::vector<HWND> children_where(HWND parent, Match match)
    {
        std::vector<HWND> out;
        // GW_CHILD and GW_HWNDNEXT walk the children in creation order.
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (match(c))
                out.push_back(c);
        return out;
    }

}

HWND active_window() { return GetActiveWindow(); }

HWND window_titled(std::string_view title)
{
    // The list runs from the top, so of two visible windows with the same title the upper one is
    // returned.
    for (auto* w : user::top_level())
        if (user::is_visible(*w) && w->text == title)
            return w->handle;
    return 0;
}

std::vector<std::string> window_titles()
{
    std::vector<std::string> out;
    for (auto* w : user::top_level())
        if (user::is_visible(*w))
            out.push_back(w->text);
    return out;
}

std::string window_text(HWND hwnd)
{
    // Text beyond 1023 bytes is cut off; the zeroed buffer gives an empty string when nothing is
    // written.
    char buffer[1024] = {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

std::string class_name(HWND hwnd)
{
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

RECT window_rect(HWND hwnd)
{
    auto* w = user::find_window(hwnd);
    return w ? user::window_rect_on_screen(*w) : RECT {};
}

std::vector<HWND> controls(HWND parent)
{
    return children_where(parent, [](HWND) { return true; });
}

int control_id(HWND control) { return GetDlgCtrlID(control); }

std::vector<HWND> controls_with_id(HWND parent, int id)
{
    // IDs need not be unique among siblings, so every match is returned, not just the first.
    return children_where(parent, [id](HWND c) { return GetDlgCtrlID(c) == id; });
}

std::vector<HWND> controls_of_class(HWND parent, std::string_view name)
{
    return children_where(parent, [name](HWND c) { return iequals(class_name(c), name); });
}

bool is_enabled(HWND c) { return IsWindowEnabled(c); }
// Any nonzero answer counts, so the grayed state (2) of a three-state box also reads as checked.
bool is_checked(HWND c) { return SendMessage(c, BM_GETCHECK, 0, 0) != 0; }
bool is_combo_box(HWND c) { return iequals(class_name(c), "ComboBox"); }
// The class test comes first so that another kind of control is never sent the combo box message.
bool is_dropped(HWND combo) { return is_combo_box(combo) && SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }

std::vector<std::string> list_entries(HWND c)
{
    bool combo = is_combo_box(c);
    // An error answer is negative, so the loop below does not run and the result is empty.
    LRESULT count = SendMessage(c, combo ? CB_GETCOUNT : ListGetCount, 0, 0);
    std::vector<std::string> entries;
    for (LRESULT i = 0; i < count && i < MaxEntries; ++i) {
        // Cleared for each entry, so one the control writes nothing for comes out empty instead of
        // repeating the previous text.
        char buffer[256] = {};
        SendMessage(c, combo ? CB_GETLBTEXT : ListGetText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        entries.push_back(buffer);
    }
    return entries;
}

int selected_entry(HWND c)
{
    LRESULT sel = SendMessage(c, is_combo_box(c) ? CB_GETCURSEL : ListGetCurSel, 0, 0);
    // Folds every negative answer, such as CB_ERR, into -1.
    return sel < 0 ? -1 : static_cast<int>(sel);
}

std::optional<POINT> combo_entry_point(HWND combo, int index)
{
    POINT pt {};
    if (!user::controls::combo_entry_point(combo, index, pt))
        return std::nullopt;
    return pt;
}

std::optional<MessageBoxView> open_message_box()
{
    auto box = user::open_message_box();
    if (!box)
        return std::nullopt;
    // The buttons start empty and are filled below in the box's own order.
    MessageBoxView v { box->hwnd, GetWindow(box->hwnd, GW_OWNER), box->caption, box->text, box->style, {} };
    for (auto const& b : box->buttons)
        v.buttons.push_back({ b.id, b.text });
    return v;
}

bool press_message_box_button(int id) { return user::press_message_box_button(id); }
int message_box_answer_id(std::string_view word) { return user::message_box_answer_id(word); }

std::vector<ProgramGroup> program_groups()
{
    std::vector<ProgramGroup> out;
    for (auto const& g : progman::shown_groups()) {
        ProgramGroup group { g.name, g.file, g.window, g.minimized, {} };
        for (auto const& i : g.items)
            group.items.push_back({ i.title, i.command_line, i.directory });
        out.push_back(std::move(group));
    }
    return out;
}

std::optional<POINT> program_item_point(std::string_view title) { return progman::item_screen_point(title); }

std::optional<ItemLaunch> last_item_launch()
{
    auto l = progman::last_item_launch();
    if (!l)
        return std::nullopt;
    return ItemLaunch { l->command_line, l->directory, l->result };
}

}
