// The open message boxes as a script or the front end sees them: caption, text and buttons,
// and a press on one of the buttons delivered as a mouse click.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16::user {

struct MessageBoxButton {
    int id = 0; // IDOK, IDCANCEL, IDYES...
    HWND hwnd = 0;
    std::string text;
};

struct OpenMessageBox {
    HWND hwnd = 0;
    std::string caption;
    std::string text; // as the program passed it, in the session's code page
    UINT style = 0;
    std::vector<MessageBoxButton> buttons;
};

// The most recently opened message box that is still open; nullopt when none is.
std::optional<OpenMessageBox> open_message_box();

// Clicks the button with that id on the open box: the left button goes down and up at its
// centre, through the window manager as any click does. False when no box is open or it
// has no such button; the box answers once its task runs.
bool press_message_box_button(int id);

// The button id an answer word names ("yes", "no", "ok", "cancel", "abort", "retry",
// "ignore", any case); 0 for another word.
int message_box_answer_id(std::string_view word);

// Draws the 32 x 32 picture of an MB_ICON style at (x, y); nothing for other values.
void draw_message_box_icon(HDC hdc, int x, int y, UINT icon);

}
