// System metrics and colours of a VGA-class Windows 3.1 display, and the cursor a program
// sets. The screen metrics follow the session's screen; the caption, menu bar, size boxes
// and frames follow the height of the system font, as with the large fonts of 120 dpi.
#include "win16/gdi/display.h"
#include "win16/gdi/font_engine.h"
#include "win16/kernel/code_page.h"
#include "win16/user/screen.h"
#include "win16/user/sysparams.h"
#include "win16/user/window.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace win16::user {

namespace {

COLORREF g_colours[21] = {
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128), // desktop
    RGB(0, 0, 128), // active caption
    RGB(255, 255, 255), // inactive caption
    RGB(255, 255, 255), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0), // window frame
    RGB(0, 0, 0), // menu text
    RGB(0, 0, 0), // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(255, 255, 255), // application workspace
    RGB(0, 0, 128), // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0), // button text
    RGB(0, 0, 0), // inactive caption text
    RGB(255, 255, 255), // button highlight
};

HCURSOR g_cursor = 0;

// The cell height of the system font as the session realises it: 16 at 96 dpi. Window
// geometry asks for it at every turn; it changes only with the dpi, the code page and the
// faces fonts are made from.
int system_font_height()
{
    struct Known {
        int dpi = 0;
        int code_page = 0;
        unsigned generation = 0;
        int height = 0;
    };
    static Known known;
    int const dpi = gdi::display_config().dpi;
    int const code_page = session_code_page();
    unsigned const generation = gdi::face_source_generation();
    if (known.height && known.dpi == dpi && known.code_page == code_page && known.generation == generation)
        return known.height;
    LOGFONT lf {};
    std::strcpy(lf.lfFaceName, "System");
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lf.lfWeight = FW_NORMAL;
    auto const* font = gdi::realise_font(lf);
    int const height = font ? font->metrics().tmHeight : 16;
    known = { dpi, code_page, generation, font ? height : 0 };
    return height;
}

// A frame as thick as a quarter of the system font, 4 pixels at 96 dpi.
int frame_thickness() { return std::max(4, system_font_height() / 4); }

// The system's cursors are small fixed handles.
constexpr HCURSOR ArrowCursor = 0x7F00;
constexpr HCURSOR WaitCursor = 0x7F02;

}

HCURSOR current_cursor() { return g_cursor; }
bool is_wait_cursor(HCURSOR c) { return c == WaitCursor; }

}

using namespace win16::user;
namespace kernel = win16::kernel;

int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:
        return screen().width();
    case SM_CYSCREEN:
        return screen().height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return system_font_height() + 4;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME:
        return frame_thickness();
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return system_font_height() + 2;
    case SM_CXFULLSCREEN:
        return screen().width();
    case SM_CYFULLSCREEN:
        return screen().height() - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXMIN:
        return 100;
    case SM_CYMIN:
        return GetSystemMetrics(SM_CYCAPTION) + 7;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return system_font_height() + 2;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    }
    return 0;
}

COLORREF GetSysColor(int nIndex)
{
    if (nIndex < 0 || nIndex > COLOR_BTNHIGHLIGHT)
        return 0;
    return g_colours[nIndex];
}

void SetSysColors(int cElements, int const* lpaElements, COLORREF const* lpaRgbValues)
{
    if (!lpaElements || !lpaRgbValues)
        return;
    for (int i = 0; i < cElements; ++i) {
        if (lpaElements[i] >= 0 && lpaElements[i] <= COLOR_BTNHIGHLIGHT)
            g_colours[lpaElements[i]] = lpaRgbValues[i];
    }
    SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
    InvalidateRect(0, nullptr, TRUE);
}

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    auto id = reinterpret_cast<std::uintptr_t>(lpCursorName);
    if (hInstance || id >= 0x10000)
        return 0; // FIXME: the resource compiler has no CURSOR resources yet
    if (lpCursorName == IDC_ARROW)
        return ArrowCursor;
    if (lpCursorName == IDC_WAIT)
        return WaitCursor;
    if (id >= 32512 && id <= 32516)
        return static_cast<HCURSOR>(ArrowCursor + (id - 32512));
    return 0;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR previous = g_cursor;
    g_cursor = hCursor;
    return previous;
}

HCURSOR GetCursor() { return g_cursor; }

// The simulated PC has no speaker to beep with.
void MessageBeep(UINT) { }
