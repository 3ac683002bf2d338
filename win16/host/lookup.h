// What the host finds in a running session, as a person sees it on the screen: the
// top-level windows by title, the controls of a window by ID or class with their text and
// state, the open message box and a press on one of its buttons, and the items Program
// Manager shows. Texts are bytes in the session's code page (see text.h).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::host {

// Windows.

// The active top-level window; 0 when none is.
HWND active_window();
// The first visible top-level window (from the top of the window order) with exactly this
// title; 0 when there is none.
HWND window_titled(std::string_view title);
// The titles of the visible top-level windows, topmost first.
std::vector<std::string> window_titles();
// A window's text as WM_GETTEXT gives it, so that a control keeping its own (an edit
// field) answers for itself.
std::string window_text(HWND hwnd);
std::string class_name(HWND hwnd);
// The window's rectangle in screen coordinates; empty for a window that is gone.
RECT window_rect(HWND hwnd);

// Controls: the children of a window in creation order (the first made first).
std::vector<HWND> controls(HWND parent);
std::vector<HWND> controls_with_id(HWND parent, int id);
int control_id(HWND control);
// The class name compares ignoring case ("button" finds "Button").
std::vector<HWND> controls_of_class(HWND parent, std::string_view class_name);

// A control's state, each asked of the control with its own message, so that asking
// about one thing sends nothing another class would take for a command.
bool is_enabled(HWND control);
// A check box or radio button's check (BM_GETCHECK).
bool is_checked(HWND control);
bool is_combo_box(HWND control);
// Whether a combo box's list is dropped.
bool is_dropped(HWND combo);
// The entries of a combo box or list box, in order.
std::vector<std::string> list_entries(HWND control);
// The selected entry of a combo box or list box; -1 for none.
int selected_entry(HWND control);
// The screen point at the middle of entry `index` in a combo box's dropped list, scrolled
// into view first; nullopt when the list is closed or there is no such entry.
std::optional<POINT> combo_entry_point(HWND combo, int index);

// Message boxes.

struct MessageBoxButton {
    int id = 0; // IDOK, IDCANCEL, IDYES...
    std::string text;
};

struct MessageBoxView {
    HWND hwnd = 0;
    HWND owner = 0;
    std::string caption;
    std::string text;
    UINT style = 0;
    std::vector<MessageBoxButton> buttons;
};

// The most recently opened message box that is still open.
std::optional<MessageBoxView> open_message_box();
// Clicks the button with that id on the open box, as a mouse click at its centre. False
// when no box is open or it has no such button; the box answers once its task runs.
bool press_message_box_button(int id);
// The button id an answer word names ("yes", "no", "ok", "cancel", "abort", "retry",
// "ignore", any case); 0 for another word.
int message_box_answer_id(std::string_view word);

// Program Manager.

struct ProgramItem {
    std::string title;
    std::string command_line;
    std::string directory;
};

struct ProgramGroup {
    std::string name;
    std::string file;
    HWND window = 0;
    bool minimized = false;
    std::vector<ProgramItem> items;
};

// Its groups in window order with their items; empty when Program Manager is not running.
std::vector<ProgramGroup> program_groups();
// The screen point a double click must hit to open the item with this title (ignoring
// case) in a shown, uncovered group window; nullopt when there is none.
std::optional<POINT> program_item_point(std::string_view title);

// The last item Program Manager started: its command line, directory and WinExec's result.
struct ItemLaunch {
    std::string command_line;
    std::string directory;
    UINT result = 0;
};
std::optional<ItemLaunch> last_item_launch();

}
