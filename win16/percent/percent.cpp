// The bar control of PERCENT.DLL: the class is registered for every task when the library
// is loaded and unregistered when its last user frees it; each bar keeps its percentage in
// its window word and repaints only when that changes.
#include "win16/percent/percent.h"


namespace win16::percent {

namespace {

    constexpr int PercentWord = 0;

    HINSTANCE g_library = 0;

    void paint(HWND hwnd)
    {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        int split = client.left + done_width(client.right - client.left, GetWindowWord(hwnd, PercentWord));
        RECT done { client.left, client.top, split, client.bottom };
        RECT rest { split, client.top, client.right, client.bottom };
        HBRUSH done_brush = CreateSolidBrush(DoneColour);
        HBRUSH rest_brush = CreateSolidBrush(RemainingColour);
        FillRect(hdc, &done, done_brush);
        FillRect(hdc, &rest, rest_brush);
        DeleteObject(done_brush);
        DeleteObject(rest_brush);
        EndPaint(hwnd, &ps);
    }

    LRESULT bar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        switch (msg) {
        case SetPercentMessage: {
            WORD percent = LOWORD(lParam) & 0xFF;
            WORD previous = SetWindowWord(hwnd, PercentWord, percent);
            if (previous != percent)
                InvalidateRect(hwnd, nullptr, FALSE);
            return previous;
        }
        case WM_ERASEBKGND:
            // The paint covers every pixel, so erasing first would only flicker.
            return 1;
        case WM_PAINT:
            paint(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
        }
    }

    int lib_main(HINSTANCE instance)
    {
        WNDCLASS wc {};
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = bar_proc;
        wc.cbWndExtra = sizeof(WORD);
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = ClassName;
        if (!RegisterClass(&wc))
            return 0;
        g_library = instance;
        return 1;
    }

    int wep(int)
    {
        UnregisterClass(ClassName, g_library);
        g_library = 0;
        return 1;
    }

}

int done_width(int width, int percent)
{
    if (width <= 0 || percent <= 0)
        return 0;
    if (percent >= 100)
        return width;
    return width * percent / 100;
}

kernel::Module const PercentModule { .name = ModuleName, .library = true, .lib_main = lib_main, .wep = wep };

}
