// The DOS box: made in the DOS application's task when it starts, painted after every line
// it prints (the program does not yield while it runs), and destroyed when it ends. At an
// interactive COMMAND.COM its key messages become the keys of the DOS line editor.
// FIXME: typed characters and printed text stay in the session's code page; the GDI's
// Terminal face has no OEM (437) glyph table, so box-drawing characters show as ANSI ones.
#include "win16/session/dos_box.h"

#include "win16/user/sysparams.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace win16::session {

namespace {

    using pc::dos::DosKey;

    // A DOS screen holds 25 rows of 80 columns; older rows scroll away and a longer line
    // goes on in the next row.
    constexpr size_t Rows = 25;
    constexpr size_t Columns = 80;

    struct Screen {
        // The finished rows, oldest first.
        std::vector<std::string> rows;
        // The line being typed (or a question waiting for its key) and its cursor; it
        // stands below the finished rows until the next finished line replaces it.
        std::string edit;
        size_t cursor = 0;
        bool editing = false;
        // Keys typed and not yet read, in the order they came.
        std::deque<DosKey> keys;
        bool closed = false;
    };

    std::map<HWND, Screen>& screens()
    {
        static std::map<HWND, Screen> all;
        return all;
    }

    Screen* screen_of(HWND hwnd)
    {
        auto it = screens().find(hwnd);
        return it == screens().end() ? nullptr : &it->second;
    }

    void wrap_into(std::string_view text, std::vector<std::string>& rows)
    {
        do {
            rows.emplace_back(text.substr(0, Columns));
            text.remove_prefix(std::min(text.size(), Columns));
        } while (!text.empty());
    }

    // The typed line in rows of 80, with a row more when the cursor stands past a full one.
    std::vector<std::string> edit_rows(Screen const& s)
    {
        std::vector<std::string> rows;
        if (!s.editing)
            return rows;
        wrap_into(s.edit, rows);
        while (s.cursor / Columns >= rows.size())
            rows.emplace_back();
        return rows;
    }

    // The 25 rows the screen shows: the last finished rows, then the typed line.
    std::vector<std::string> shown_rows(Screen const& s)
    {
        auto edit = edit_rows(s);
        if (edit.size() > Rows)
            edit.erase(edit.begin(), edit.end() - static_cast<std::ptrdiff_t>(Rows));
        size_t keep = std::min(Rows - edit.size(), s.rows.size());
        std::vector<std::string> shown(s.rows.end() - static_cast<std::ptrdiff_t>(keep), s.rows.end());
        shown.insert(shown.end(), edit.begin(), edit.end());
        return shown;
    }

    std::optional<DosKey> key_of_keydown(WPARAM vk)
    {
        using Kind = DosKey::Kind;
        switch (vk) {
        case VK_LEFT:
            return DosKey { Kind::Left, 0 };
        case VK_RIGHT:
            return DosKey { Kind::Right, 0 };
        case VK_HOME:
            return DosKey { Kind::Home, 0 };
        case VK_END:
            return DosKey { Kind::End, 0 };
        case VK_INSERT:
            return DosKey { Kind::Insert, 0 };
        case VK_DELETE:
            return DosKey { Kind::Delete, 0 };
        case VK_F1:
            return DosKey { Kind::F1, 0 };
        case VK_F3:
            return DosKey { Kind::F3, 0 };
        case VK_PAUSE:
            // Ctrl+Pause is the Break key; it types no character.
            if (GetKeyState(VK_CONTROL) < 0)
                return DosKey { Kind::Break, 0 };
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    std::optional<DosKey> key_of_char(WPARAM ch)
    {
        using Kind = DosKey::Kind;
        switch (ch) {
        case 0x03: // Ctrl+C, and the character of VK_CANCEL
            return DosKey { Kind::Break, 0 };
        case 0x08:
            return DosKey { Kind::Backspace, 0 };
        case 0x0D:
            return DosKey { Kind::Enter, '\r' };
        case 0x1B:
            return DosKey { Kind::Escape, 0 };
        default:
            if (ch >= 0x20 && ch <= 0xFF && ch != 0x7F)
                return DosKey { Kind::Char, static_cast<char>(ch) };
            return std::nullopt;
        }
    }

    void paint(HWND hwnd, Screen const& s)
    {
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
        auto rows = shown_rows(s);
        int y = 0;
        for (auto const& row : rows) {
            TextOut(dc, 0, y, row.c_str(), static_cast<int>(row.size()));
            y += tm.tmHeight;
        }
        if (s.editing) {
            // The DOS cursor: an underline two scan lines high in its cell.
            int row = static_cast<int>(rows.size() - edit_rows(s).size() + s.cursor / Columns);
            int column = static_cast<int>(s.cursor % Columns);
            if (row >= 0 && row < static_cast<int>(Rows)) {
                RECT bar { column * tm.tmAveCharWidth, (row + 1) * tm.tmHeight - 2,
                    (column + 1) * tm.tmAveCharWidth, (row + 1) * tm.tmHeight };
                FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
            }
        }
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
    }

    LRESULT CALLBACK dos_box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        Screen* s = screen_of(hwnd);
        switch (msg) {
        case WM_PAINT:
            if (!s)
                break;
            paint(hwnd, *s);
            return 0;
        case WM_KEYDOWN:
            if (auto key = key_of_keydown(wp); key && s)
                s->keys.push_back(*key);
            return 0;
        case WM_CHAR:
            if (auto key = key_of_char(wp); key && s)
                s->keys.push_back(*key);
            return 0;
        case WM_CLOSE:
            // The window goes when COMMAND.COM ends: the typed line is dropped and no key
            // comes after that, so the prompt ends and a running batch file is stopped.
            if (s && !s->closed) {
                s->closed = true;
                s->keys.clear();
                s->keys.push_back({ DosKey::Kind::Escape, 0 });
            }
            return 0;
        case WM_DESTROY:
            screens().erase(hwnd);
            return 0;
        default:
            break;
        }
        return DefWindowProc(hwnd, msg, wp, lp);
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

    class DosBoxWindow final : public kernel::DosBox
        , public pc::dos::KeySource {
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
            RECT frame { 0, 0, static_cast<int>(Columns) * tm.tmAveCharWidth, static_cast<int>(Rows) * tm.tmHeight };
            AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
            int width = frame.right - frame.left;
            int height = frame.bottom - frame.top;
            // A box wider or taller than the screen hangs its frame over the edges, so that
            // all 80 columns stay in sight.
            int x = std::min(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
            int y = std::min(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
            m_hwnd = CreateWindow(DosBoxClass, text.c_str(), WS_OVERLAPPEDWINDOW, x, y, width, height, 0, 0, 0,
                nullptr);
            if (!m_hwnd)
                return;
            screens()[m_hwnd];
            ShowWindow(m_hwnd, SW_SHOWNORMAL);
            SetFocus(m_hwnd);
            UpdateWindow(m_hwnd);
        }
        ~DosBoxWindow() override
        {
            // A task being ended unwinds through here and may not run again; its windows
            // are destroyed when it has ended.
            if (std::uncaught_exceptions() > 0)
                return;
            if (m_hwnd && IsWindow(m_hwnd))
                DestroyWindow(m_hwnd);
        }

        void line(std::string_view text) override
        {
            Screen* s = screen();
            if (!s)
                return;
            s->editing = false;
            wrap_into(text, s->rows);
            if (s->rows.size() > Rows)
                s->rows.erase(s->rows.begin(), s->rows.end() - static_cast<std::ptrdiff_t>(Rows));
            repaint();
        }

        pc::dos::KeySource* keys() override { return this; }

        std::optional<DosKey> read_key() override
        {
            for (;;) {
                Screen* s = screen();
                if (!s)
                    return std::nullopt;
                if (!s->keys.empty()) {
                    DosKey key = s->keys.front();
                    s->keys.pop_front();
                    return key;
                }
                if (s->closed || m_quit)
                    return std::nullopt;
                MSG msg;
                if (!GetMessage(&msg, 0, 0, 0)) {
                    m_quit = true;
                    return std::nullopt;
                }
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }

        // Ctrl+C typed ahead of a batch line: the keys before it are dropped with it, as
        // DOS empties the keyboard buffer when it sees the break.
        bool take_break() override
        {
            MSG msg;
            while (!m_quit && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    m_quit = true;
                    break;
                }
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            Screen* s = screen();
            if (!s || s->closed || m_quit)
                return true;
            auto it = std::find_if(
                s->keys.begin(), s->keys.end(), [](DosKey const& k) { return k.kind == DosKey::Kind::Break; });
            if (it == s->keys.end())
                return false;
            s->keys.erase(s->keys.begin(), it + 1);
            return true;
        }

        void show_edit(std::string_view row, size_t cursor) override
        {
            Screen* s = screen();
            if (!s)
                return;
            s->edit = row;
            s->cursor = cursor;
            s->editing = true;
            repaint();
        }

    private:
        Screen* screen() { return m_hwnd && IsWindow(m_hwnd) ? screen_of(m_hwnd) : nullptr; }
        void repaint()
        {
            InvalidateRect(m_hwnd, nullptr, TRUE);
            UpdateWindow(m_hwnd);
        }

        HWND m_hwnd = 0;
        bool m_quit = false;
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
    Screen const* s = screen_of(hwnd);
    return s ? shown_rows(*s) : std::vector<std::string> {};
}

}
