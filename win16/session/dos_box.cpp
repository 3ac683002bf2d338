// The DOS box: made in the DOS application's task when it starts, painted after every line
// it prints (the program does not yield while it runs), and destroyed when it ends.
// FIXME: no keyboard input reaches the DOS program; the box only shows its output.
#include "win16/session/dos_box.h"

#include "win16/user/sysparams.h"

#include <map>
#include <string>
#include <vector>

namespace win16::session {

namespace {

    // A DOS screen holds 25 lines of 80 columns; older lines scroll away.
    constexpr size_t Rows = 25;
    constexpr int Columns = 80;

    std::map<HWND, std::vector<std::string>>& box_lines()
    {
        static std::map<HWND, std::vector<std::string>> lines;
        return lines;
    }

    LRESULT CALLBACK dos_box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            HGDIOBJ old = SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
            SetBkColor(dc, RGB(0, 0, 0));
            SetTextColor(dc, RGB(192, 192, 192));
            TEXTMETRIC tm {};
            GetTextMetrics(dc, &tm);
            int y = 0;
            for (auto const& line : box_lines()[hwnd]) {
                TextOut(dc, 0, y, line.c_str(), static_cast<int>(line.size()));
                y += tm.tmHeight;
            }
            SelectObject(dc, old);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DESTROY:
            box_lines().erase(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wp, lp);
        }
    }

    void register_class()
    {
        WNDCLASS probe {};
        if (GetClassInfo(0, DosBoxClass, &probe))
            return;
        WNDCLASS wc {};
        wc.lpfnWndProc = dos_box_proc;
        wc.lpszClassName = DosBoxClass;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        user::register_system_class(wc);
    }

    class DosBoxWindow final : public kernel::DosBox {
    public:
        explicit DosBoxWindow(std::string_view title)
        {
            std::string text(title);
            HDC dc = GetDC(0);
            HGDIOBJ old = SelectObject(dc, GetStockObject(OEM_FIXED_FONT));
            TEXTMETRIC tm {};
            GetTextMetrics(dc, &tm);
            SelectObject(dc, old);
            ReleaseDC(0, dc);
            int width = Columns * tm.tmAveCharWidth + 2 * GetSystemMetrics(SM_CXFRAME);
            int height = static_cast<int>(Rows) * tm.tmHeight + GetSystemMetrics(SM_CYCAPTION)
                + 2 * GetSystemMetrics(SM_CYFRAME);
            m_hwnd = CreateWindow(DosBoxClass, text.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, width, height, 0, 0, 0,
                nullptr);
            if (!m_hwnd)
                return;
            box_lines()[m_hwnd];
            ShowWindow(m_hwnd, SW_SHOWNORMAL);
            UpdateWindow(m_hwnd);
        }
        ~DosBoxWindow() override
        {
            if (m_hwnd && IsWindow(m_hwnd))
                DestroyWindow(m_hwnd);
        }

        void line(std::string_view text) override
        {
            if (!m_hwnd || !IsWindow(m_hwnd))
                return;
            auto& lines = box_lines()[m_hwnd];
            lines.emplace_back(text);
            if (lines.size() > Rows)
                lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(Rows));
            InvalidateRect(m_hwnd, nullptr, TRUE);
            UpdateWindow(m_hwnd);
        }

    private:
        HWND m_hwnd = 0;
    };

}

kernel::DosBoxFactory dos_box_factory()
{
    register_class();
    return [](std::string_view title) -> std::unique_ptr<kernel::DosBox> {
        return std::make_unique<DosBoxWindow>(title);
    };
}

std::vector<std::string> dos_box_lines(HWND hwnd)
{
    auto it = box_lines().find(hwnd);
    return it == box_lines().end() ? std::vector<std::string> {} : it->second;
}

}
