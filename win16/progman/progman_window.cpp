// Program Manager's windows: the main window "Program Manager" with its menu bar and one
// child window per group, tiled or cascaded in its client area, with minimised groups in a
// row along its bottom. A click selects an item; a double click starts its command line in
// the program's directory.
#include "win16/progman/progman_state.h"
#include "win16/progman/progman_ids.h"

#include "PROGMAN_resources.h"

#include "win16/gdi/icon.h"
#include "win16/kernel/code_page.h"
#include "win16/kernel/loader.h"
#include "win16/kernel/module.h"
#include "win16/kernel/module_stub.h"
#include "win16/kernel/task.h"
#include "win16/resource/resource_table.h"
#include "win16/resource/templates.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace win16::progman {

namespace {

    // Runs Program Manager from start to end. progman_main builds the state, loads groups and
    // settings, creates the windows and pumps messages until the main window is destroyed. The
    // store's groups and state()->windows are parallel lists, so one index serves both and they
    // must change together. Clicks set active_group and selected_item, which painting and the menu
    // commands then read. show_group changes how a group is shown, saves it and has layout_groups
    // place the windows again. Both window procedures fall back to DefWindowProc once state() is
    // null.
    constexpr int CellWidth = 76;
    // Room for the icon and three lines of its title in the icon-title font.
    constexpr int CellHeight = 80;
    // Also the width and height of the pixel buffers handed to create_icon.
    constexpr int IconSize = 32;
    constexpr int MinimizedWidth = 72;
    constexpr int MinimizedHeight = 40;
    constexpr int Margin = 4;

    // Owns the state for the length of progman_main; state() hands out a plain pointer to it, null
    // before and after.
    std::unique_ptr<ProgmanState> g_state;

    // There is no range check: callers need a running state and an index that is valid now.
    ProgramGroup& group_at(int index) { return state()->store.groups()[static_cast<size_t>(index)]; }

    bool is_minimized_show(int show)
    {
        // The three show commands that mean an icon count alike, so callers need not reduce them
        // to one first.
        return show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE;
    }

    // A small program window: a blue caption over a white body in a dark frame.
    // Items whose icon file is no built-in module with that icon show this picture.
    HICON make_item_icon()
    {
        static std::array<std::uint32_t, IconSize * IconSize> pixels;
        for (int y = 0; y < IconSize; ++y) {
            for (int x = 0; x < IconSize; ++x) {
                std::uint32_t c = 0;
                // The window covers columns 3 to 28 and rows 5 to 26; the pixels around it keep
                // the value 0 and stay transparent.
                if (x >= 3 && x < 29 && y >= 5 && y < 27) {
                    bool frame = x == 3 || x == 28 || y == 5 || y == 26;
                    // The top byte is opacity and the lowest is blue. Inside the frame rows 6 to 9
                    // make the caption and rows 10 to 25 the body.
                    c = frame ? 0xFF000000u : (y < 10 ? 0xFF000080u : 0xFFFFFFFFu);
                }
                pixels[static_cast<size_t>(y * IconSize + x)] = c;
            }
        }
        return gdi::create_icon({ IconSize, IconSize, pixels });
    }

    // The item under a point of the group window's client area, or -1.
    int item_at(ProgramGroup const& group, POINT pt)
    {
        // Goes backwards because later items are painted over earlier ones, so where two overlap
        // the click finds the one on top.
        for (size_t i = group.items.size(); i-- > 0;) {
            auto const& p = group.items[i].position;
            // The right and bottom edges are left out: with cells at x 0 and 76, pixel 76 belongs
            // to the second alone.
            if (pt.x >= p.x && pt.x < p.x + CellWidth && pt.y >= p.y && pt.y < p.y + CellHeight)
                return static_cast<int>(i);
        }
        return -1;
    }

    // The directory part of a DOS path ("C:\WINDOWS" for "C:\WINDOWS\X.EXE", "C:\" for
    // "C:\X.EXE"), or empty when it has none.
    std::string directory_of(std::string const& path)
    {
        size_t cut = std::string::npos;
        int cp = session_code_page();
        for (size_t i = 0; i < path.size(); ++i) {
            // In a double-byte code page the second byte of a character can equal a backslash, so
            // both bytes are passed over together.
            if (is_lead_byte(cp, static_cast<unsigned char>(path[i]))) {
                ++i;
                continue;
            }
            if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
                cut = i;
        }
        if (cut == std::string::npos)
            return {};
        // A root keeps its backslash. For "C:\X.EXE" the cut is at 2 and for "C:X.EXE" at 1; both
        // take "C:" and give "C:\".
        if (path[cut] == ':' || (cut == 2 && path[1] == ':'))
            return path.substr(0, cut == 1 ? 2 : cut) + "\\";
        // For "C:\WINDOWS\X.EXE" the last separator is at 10, which leaves the ten characters
        // "C:\WINDOWS".
        return path.substr(0, cut);
    }

    // Where an item's program lies: its own path, or where WinExec's search finds a bare name.
    std::string program_directory(std::string const& command_line)
    {
        std::string path;
        // A result other than 0 means the search failed; the empty directory then tells start_item
        // that there is none to pass.
        if (kernel::search_module_file(program_of(command_line), ".EXE", path) != 0)
            return {};
        return directory_of(path);
    }

    // The built-in module an icon file's stub names, or empty. A stub's header is short, so
    // its first bytes are enough.
    std::string icon_file_module(std::string const& icon_file)
    {
        std::string path;
        if (icon_file.empty() || kernel::search_module_file(icon_file, ".EXE", path) != 0)
            return {};
        HFILE file = _lopen(path.c_str(), OF_READ);

        if (file == HFILE_ERROR)
            return {};
        std::array<std::uint8_t, 64> head {};
        // A file shorter than 64 bytes gives a smaller count, and only that many bytes are looked
        // at below.
        UINT got = _lread(file, head.data(), static_cast<UINT>(head.size()));
        _lclose(file);
        // The failure value would be a huge length as a UINT, so it must be caught before the span
        // is made. The file is closed above, which serves both ways out.
        if (got == static_cast<UINT>(HFILE_ERROR))
            return {};
        auto name = read_module_stub(std::span<std::uint8_t const>(head.data(), got));
        return name ? *name : std::string();
    }

    // The icon resource at `index` among a module's icons, in their table order, as GDI
    // draws it; 0 when the module has no such icon.
    HICON module_icon(std::string const& module, int index)
    {
        auto const* table = find_resource_module(module);
        if (!table || index < 0)
            return 0;
        int seen = 0;
        for (auto const& entry : table->items()) {
            // The counter moves only on icon entries, because the second test is skipped for other
            // types. Index 1 thus passes over the first icon and takes the second.
            if (entry.type != reinterpret_cast<std::uintptr_t>(RT_ICON) || seen++ != index)
                continue;
            auto image = parse_icon_image({ entry.data, entry.size });
            if (!image)
                return 0;
            std::array<std::uint32_t, IconSize * IconSize> pixels;
            for (size_t i = 0; i < pixels.size(); ++i) {
                // A COLORREF has red in its lowest byte while the pixels have blue there, so the
                // channels are put together anew: pure red, 0x0000FF, becomes 0xFFFF0000.
                COLORREF c = image->colours[i];
                pixels[i] = image->transparent[i] ? 0
                                                  : 0xFF000000u | (std::uint32_t { GetRValue(c) } << 16)
                        | (std::uint32_t { GetGValue(c) } << 8) | GetBValue(c);
            }
            return gdi::create_icon({ IconSize, IconSize, pixels });
        }
        return 0;
    }

    // What an item shows: the icon its icon file and index name when the file is a stub of a
    // built-in module with that icon, else the built-in picture. Module icons are made once.
    HICON icon_of(ProgramItem const& item)
    {
        // An item without an icon file uses its own program. The file is read on each call and
        // only the finished icon is remembered, so a changed file shows at the next paint.
        std::string module
            = icon_file_module(item.icon_path.empty() ? program_of(item.command_line) : item.icon_path);
        if (module.empty())
            return state()->item_icon;
        for (auto const& known : state()->module_icons) {
            if (known.module == module && known.index == item.icon_index)
                return known.icon ? known.icon : state()->item_icon;
        }
        HICON icon = module_icon(module, item.icon_index);
        // From here the list owns the icon and StateOwner destroys it; callers draw with the
        // handle and must not free it.
        state()->module_icons.push_back({ module, item.icon_index, icon });
        return icon ? icon : state()->item_icon;
    }

    void start_item(ProgramItem const& item)
    {
        ItemLaunch launch;
        launch.command_line = item.command_line;
        // The item's own directory comes first, then the one its program was found in; when both
        // are empty a null pointer is passed.
        launch.directory = item.directory.empty() ? program_directory(item.command_line) : item.directory;
        launch.result = kernel::exec_program(item.command_line.c_str(),
            item.minimize ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL,
            launch.directory.empty() ? nullptr : launch.directory.c_str());
        // Failed starts are recorded as well as successful ones; launch_item reads the result to
        // tell them apart.
        state()->last_launch = std::move(launch);
    }

    void paint_group(HWND hwnd)
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        int index = group_index_of(hwnd);
        // A window that is not in the list, as during its own creation, draws nothing. BeginPaint
        // and EndPaint still run, since an update region left in place would bring WM_PAINT again
        // and again.
        if (index >= 0) {
            auto const& group = group_at(index);
            SetBkMode(dc, TRANSPARENT);
            if (is_minimized_show(group.show_command)) {
                RECT r;
                GetClientRect(hwnd, &r);
                DrawText(dc, group.name.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
            } else {
                // Icon titles use the small sans-serif face, as the desktop's icon titles do.
                HFONT font
                    = CreateFont(-11, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
                HGDIOBJ old_font = SelectObject(dc, font);
                // The selection belongs to the active group alone; in other windows -1 matches no
                // item.
                int selected = hwnd == state()->active_group ? state()->selected_item : -1;
                for (size_t i = 0; i < group.items.size(); ++i) {
                    auto const& item = group.items[i];
                    // The icon is centred in its cell, (76 - 32) / 2 = 22 pixels from the left and
                    // 2 from the top.
                    DrawIcon(
                        dc, item.position.x + (CellWidth - IconSize) / 2, item.position.y + 2, icon_of(item));
                    // The title gets what is left of the cell below the icon, from 36 down to 80,
                    // or 44 pixels.
                    RECT r { item.position.x, item.position.y + IconSize + 4, item.position.x + CellWidth,
                        item.position.y + CellHeight };
                    // DT_NOPREFIX shows an ampersand in a title as it stands instead of
                    // underlining the next letter.
                    UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
                    if (static_cast<int>(i) == selected) {
                        // The selected item's title stands on the highlight colour.
                        RECT band = r;
                        // DT_CALCRECT only measures, so the band can fit the text. It leaves the
                        // left edge in place, hence the centring below: a title 40 wide starts 18
                        // pixels into the cell.
                        DrawText(dc, item.title.c_str(), -1, &band, format | DT_CALCRECT);
                        int w = band.right - band.left;
                        band.left = item.position.x + (CellWidth - w) / 2;
                        band.right = band.left + w;
                        HBRUSH hilite = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
                        FillRect(dc, &band, hilite);
                        DeleteObject(hilite);
                        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                    }
                    DrawText(dc, item.title.c_str(), -1, &r, format);
                    // Set back for each item, so the highlight's text colour does not carry over
                    // to the next title.
                    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                }
                // The old font goes back first, as a font must not be deleted while it is selected
                // into a device context.
                SelectObject(dc, old_font);
                DeleteObject(font);
            }
        }
        EndPaint(hwnd, &ps);
    }

    LRESULT group_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // A task ended from outside loses its state before its windows go.
        if (!state())
            return DefWindowProc(hwnd, msg, wParam, lParam);
        switch (msg) {
        case WM_PAINT:
            paint_group(hwnd);
            return 0;
        case WM_LBUTTONDOWN: {
            // A click anywhere in a group brings it to the front without moving or resizing it.
            SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            HWND before = state()->active_group;
            state()->active_group = hwnd;
            int index = group_index_of(hwnd);
            // The halves of lParam are signed, so 0xFFFF must become -1 rather than 65535.
            POINT pt { static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                static_cast<short>(HIWORD(static_cast<DWORD>(lParam))) };
            // A minimised group shows only its name, so a click there selects the group itself and
            // no item.
            int item = index >= 0 && !is_minimized_show(group_at(index).show_command)
                ? item_at(group_at(index), pt)
                : -1;
            // Repaints only on a change. The group that was active before is repainted too, to
            // lose its highlight, provided its window is still a group's.
            if (item != state()->selected_item || before != hwnd) {
                state()->selected_item = item;
                InvalidateRect(hwnd, nullptr, TRUE);
                if (before && before != hwnd && group_index_of(before) >= 0)
                    InvalidateRect(before, nullptr, TRUE);
            }
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            int index = group_index_of(hwnd);
            if (index < 0)
                return 0;
            // A double click opens a minimised group; the item positions mean nothing while it is
            // an icon.
            if (is_minimized_show(group_at(index).show_command)) {
                show_group(index, SW_SHOWNORMAL);
                return 0;
            }
            POINT pt { static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                static_cast<short>(HIWORD(static_cast<DWORD>(lParam))) };
            int item = item_at(group_at(index), pt);
            if (item >= 0)
                launch_item(index, item);
            return 0;
        }
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }

    LRESULT main_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (!state())
            return DefWindowProc(hwnd, msg, wParam, lParam);
        switch (msg) {
        // As an icon the main window has no useful client area, so the groups keep their places
        // until it is opened again.
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED)
                layout_groups();
            if (wParam == SIZE_RESTORED)
                GetWindowRect(hwnd, &state()->normal_rect);
            return 0;
        case WM_MOVE:
            // Only a move of the normal window counts; the place of an icon or a maximised window
            // would spoil what is saved for the next start.
            if (!IsIconic(hwnd) && !IsZoomed(hwnd))
                GetWindowRect(hwnd, &state()->normal_rect);
            return 0;
        case WM_INITMENUPOPUP:
            // The high word is set for the system menu, which holds none of these commands.
            if (!HIWORD(static_cast<DWORD>(lParam)))
                init_menu_popup(static_cast<HMENU>(wParam));
            return 0;
        case WM_COMMAND:
            // Menu commands come with lParam 0, accelerators with HIWORD 1; the group windows
            // send none.
            if (LOWORD(static_cast<DWORD>(lParam)) == 0)
                menu_command(static_cast<UINT>(wParam));
            return 0;
        case WM_DDE_INITIATE:
            return on_dde_initiate(static_cast<HWND>(wParam), lParam);
        case WM_DDE_EXECUTE:
            on_dde_execute(static_cast<HWND>(wParam), lParam);
            return 0;
        case WM_DDE_TERMINATE:
            on_dde_terminate(static_cast<HWND>(wParam));
            return 0;
        case WM_CLOSE:
            // Program Manager is the shell: closing it (Alt+F4, Close, a double click on the
            // system menu box) is leaving Windows, and asks first, as Exit Windows does.
            menu_command(IDM_EXIT);
            return 0;
        // wParam is 0 when the session goes on after all, and then nothing is written.
        case WM_ENDSESSION:
            // A session ended from elsewhere keeps the settings as Exit Windows would.
            if (wParam)
                save_settings_on_exit();
            return 0;
        case WM_DESTROY:
            // The DDE partners are told while the main window still exists to take part in the
            // ending.
            terminate_conversations();
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }

    // The main window's rectangle from [Settings] Window= ("left top right bottom maximised"),
    // kept when it lies on the screen and is big enough to use.
    RECT main_window_rect(bool& maximized)
    {
        int sw = GetSystemMetrics(SM_CXSCREEN);
        int sh = GetSystemMetrics(SM_CYSCREEN);
        // The default leaves a tenth at each side, a sixteenth above and an eighth below: on 640
        // by 480 it is 64, 30, 576, 420.
        RECT r { sw / 10, sh / 16, sw - sw / 10, sh - sh / 8 };
        char text[80];
        GetPrivateProfileString("Settings", "Window", "", text, sizeof text, ProgmanIni);
        RECT s {};
        int zoomed = 0;
        // The count of fields read decides what is used; an empty entry gives none, and the
        // default stands.
        int fields = std::sscanf(text, "%d %d %d %d %d", &s.left, &s.top, &s.right, &s.bottom, &zoomed);
        // Needs all five fields, but is judged apart from the rectangle: a maximised start is kept
        // even when the saved place is refused.
        maximized = fields == 5 && zoomed != 0;
        // The whole rectangle must fit the present screen, at least 160 by 120. One saved with a
        // right edge of 900 is refused on a screen 640 wide.
        if (fields >= 4 && s.left >= 0
            && s.top >= 0 && s.right <= sw && s.bottom <= sh && s.right - s.left >= 160
            && s.bottom - s.top >= 120)
            r = s;
        return r;
    }

    void register_classes(HINSTANCE instance)
    {
        WNDCLASS wc {};
        wc.lpfnWndProc = main_proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        // A system colour's index plus one stands for its brush in a window class.
        wc.hbrBackground = COLOR_APPWORKSPACE + 1;
        wc.lpszClassName = ProgmanClass;
        RegisterClass(&wc);
        // The structure is reused for the group class. Without CS_DBLCLKS Windows would send no
        // WM_LBUTTONDBLCLK, and items could not be started by double click.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = group_proc;
        wc.hbrBackground = COLOR_WINDOW + 1;
        wc.lpszClassName = GroupClass;
        RegisterClass(&wc);
    }

    // Its destructor frees the state on each way out of progman_main, also when the main window
    // could not be created. The icons go first, as the state holds their handles.
    struct StateOwner {
        ~StateOwner()
        {
            if (g_state && g_state->item_icon)
                gdi::destroy_icon(g_state->item_icon);
            if (g_state) {
                for (auto const& known : g_state->module_icons) {
                    if (known.icon)
                        gdi::destroy_icon(known.icon);
                }
            }
            g_state.reset();
        }
    };

    int WINAPI progman_main(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow)
    {
        // A second start opens and raises the running window, then ends without making a state of
        // its own.
        if (hPrevInstance || g_state) {
            if (HWND first = FindWindow(ProgmanClass, nullptr)) {
                if (IsIconic(first))
                    OpenIcon(first);
                BringWindowToTop(first);
            }
            return 0;
        }
        // Declared before the state is made, so that each later return passes through the
        // clean-up.
        StateOwner owner;
        g_state = std::make_unique<ProgmanState>();
        g_state->instance = hInstance;
        g_state->item_icon = make_item_icon();
        register_classes(hInstance);
        // Groups and options are loaded before the window exists, so the messages its creation
        // sends find them ready.
        g_state->store.load();
        load_settings();
        bool maximized = false;
        RECT r = main_window_rect(maximized);
        g_state->normal_rect = r;
        g_state->main = CreateWindow(ProgmanClass, ProgmanTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
            r.left, r.top, r.right - r.left, r.bottom - r.top, 0, LoadMenu(hInstance, "ProgmanMenu"), hInstance,
            nullptr);
        if (!g_state->main)
            return 0;
        // A remembered maximised window applies only to an ordinary start; a request to start as
        // an icon wins.
        if (maximized && (nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW))
            nCmdShow = SW_SHOWMAXIMIZED;
        // Going up from 0 makes each insertion an append, so the windows end up in the store's
        // order.
        for (size_t i = 0; i < g_state->store.groups().size(); ++i)
            create_group_window(static_cast<int>(i));
        // The group windows are created at a placeholder size, and the main window's own first
        // WM_SIZE came before there was a handle to lay out for.
        layout_groups();
        ShowWindow(g_state->main, nCmdShow);
        UpdateWindow(g_state->main);
        HACCEL keys = LoadAccelerators(hInstance, "ProgmanAccel");
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
            // A translated accelerator has already been sent as a WM_COMMAND, so the key must not
            // be dispatched as well.
            if (keys && TranslateAccelerator(g_state->main, keys, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        return static_cast<int>(msg.wParam);
    }

}

// Ask again after a call that can run other programs or handle messages, rather than keeping the
// pointer.
ProgmanState* state() { return g_state.get(); }

kernel::Module const ProgmanModule {
    .name = ProgmanModuleName,
    .win_main = progman_main,
    .resources = resources::PROGMAN,
    .platform = true,
};

kernel::Module const* progman_module() { return kernel::register_module(ProgmanModule); }

// Also serves as the test whether a window is still a group's: null, foreign and removed windows
// give -1.
int group_index_of(HWND window)
{
    if (!state() || !window)
        return -1;
    auto const& w = state()->windows;
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] == window)
            return static_cast<int>(i);
    }
    return -1;
}

HWND create_group_window(int index)
{
    // The group must already stand in the store at this index.
    auto const& group = group_at(index);
    HWND hwnd
        = CreateWindow(GroupClass, group.name.c_str(), WS_CHILD | WS_CAPTION | WS_CLIPSIBLINGS | WS_VISIBLE,
            0, 0, 200, 120, state()->main, static_cast<HMENU>(100 + index), state()->instance, nullptr);
    auto& windows = state()->windows;
    // Later windows move up by one, as their groups did. The handle goes in even when it is 0,
    // which keeps both lists the same length. Groups are found by handle, so the child ids of the
    // moved windows need no change.
    windows.insert(windows.begin() + index, hwnd);
    return hwnd;
}

void destroy_group_window(int index)
{
    auto& windows = state()->windows;
    HWND hwnd = windows[static_cast<size_t>(index)];
    // Taken out of the list before it is destroyed, so messages sent during the destruction no
    // longer find a group for it.
    windows.erase(windows.begin() + index);
    DestroyWindow(hwnd);
}

void layout_groups()
{
    // The main handle is still 0 while CreateWindow runs, and WM_SIZE can arrive then.
    if (!state() || !state()->main)
        return;
    RECT client;
    GetClientRect(state()->main, &client);
    auto const& groups = state()->store.groups();
    int open = 0;
    int minimized = 0;
    for (auto const& g : groups)
        (is_minimized_show(g.show_command) ? minimized : open)++;
    // One minimised group is enough to reserve the bottom row, 40 + 2 * 4 = 48 pixels.
    int strip = minimized ? MinimizedHeight + 2 * Margin : 0;
    int width = client.right - client.left;
    int height = client.bottom - client.top - strip;
    int columns = 1;
    // Finds the smallest square grid that holds the open groups: five need 3 columns, and (5 + 2)
    // / 3 then gives 2 rows. With none open both stay 1, so the divisions below hold.
    while (columns * columns < open)
        ++columns;
    int rows = open ? (open + columns - 1) / columns : 1;
    int tile_w = width / columns;
    int tile_h = height / rows;
    // Cascaded groups step down and right by a caption's height from the top left, each as
    // large as the steps leave.
    int step = GetSystemMetrics(SM_CYCAPTION);
    // Three groups with a step of 20 in a width of 600 get 600 - 40 = 560. The lower limits keep a
    // long cascade usable, at the price of running past the edge.
    int cascade_w = std::max(step * 4, width - (open - 1) * step);
    int cascade_h = std::max(step * 3, height - (open - 1) * step);
    int next_open = 0;
    int next_icon = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        HWND hwnd = state()->windows[i];
        auto const& g = groups[i];
        if (is_minimized_show(g.show_command)) {
            // Icons stand 76 pixels apart, at x 4, 80, 156 and so on, in one row that does not
            // wrap.
            MoveWindow(hwnd, Margin + next_icon * (MinimizedWidth + Margin), height + Margin, MinimizedWidth,
                MinimizedHeight, TRUE);
            ++next_icon;
        } else if (g.show_command == SW_SHOWMAXIMIZED) {
            // A maximised group fills the area above the icon row. It was counted as open but
            // takes no place in the tiling or the cascade.
            MoveWindow(hwnd, 0, 0, width, height, TRUE);
        } else if (state()->cascade) {
            MoveWindow(hwnd, next_open * step, next_open * step, cascade_w, cascade_h, TRUE);
            ++next_open;
        } else {
            // Places fill row by row: with 3 columns the fifth group, number 4, lands in column 1
            // of row 1.
            int col = next_open % columns;
            int row = next_open / columns;
            MoveWindow(hwnd, col * tile_w + Margin, row * tile_h + Margin, tile_w - 2 * Margin,
                tile_h - 2 * Margin, TRUE);
            ++next_open;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

void show_group(int index, int show_command)
{
    auto& group = group_at(index);
    int before = group.show_command;
    // The many show commands are reduced to three stored states, so what is saved is normal,
    // minimised or maximised.
    switch (show_command) {
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
        group.show_command = SW_SHOWNORMAL;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        group.show_command = SW_SHOWMINIMIZED;
        break;
    case SW_SHOWMAXIMIZED:
        group.show_command = SW_SHOWMAXIMIZED;
        break;
    default:
        // 5 and 8 show the group in the state it is in.
        break;
    }
    HWND hwnd = state()->windows[static_cast<size_t>(index)];
    // The commands that must not activate leave the Z order alone; only the listed four raise the
    // group.
    if (show_command == SW_SHOWNORMAL || show_command == SW_SHOWMINIMIZED || show_command == SW_SHOWMAXIMIZED
        || show_command == SW_SHOW)
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Saving and laying out happen only on a real change, so merely raising a group does not touch
    // its file.
    if (before != group.show_command) {
        state()->store.save(index);
        layout_groups();
    }
}

void launch_item(int group, int item)
{
    // The item is copied: the program started may talk to us before WinExec returns.
    auto launched = group_at(group).items[static_cast<size_t>(item)];
    start_item(launched);
    // The state is looked up again because it may have gone while the program started; only a
    // result above 32 minimises Program Manager.
    if (state() && state()->min_on_run && state()->last_launch && state()->last_launch->result > 32)
        ShowWindow(state()->main, SW_MINIMIZE);
}

void arrange_items(int index)
{
    auto& group = group_at(index);
    RECT client;
    GetClientRect(state()->windows[static_cast<size_t>(index)], &client);
    // At least one column, so a window narrower than a cell does not lead to a division by zero.
    int columns = std::max(1, (client.right - client.left) / CellWidth);
    for (size_t i = 0; i < group.items.size(); ++i) {
        int cell = static_cast<int>(i);
        // With a client width of 240 there are 3 columns, and item 4 goes to column 1 of row 1, at
        // (76, 80).
        group.items[i].position = { (cell % columns) * CellWidth, (cell / columns) * CellHeight };
    }
    state()->store.save(index);
    repaint_group(index);
}

void activate_group(int index)
{
    HWND hwnd = state()->windows[static_cast<size_t>(index)];
    // A selection index only has meaning within its own group, so it is dropped when another group
    // takes over and kept when the same one is activated again.
    if (state()->active_group != hwnd)
        state()->selected_item = -1;
    state()->active_group = hwnd;
    // SW_SHOW raises an open group as it is, so a maximised one stays maximised.
    show_group(index, is_minimized_show(group_at(index).show_command) ? SW_SHOWNORMAL : SW_SHOW);
    repaint_group(index);
}

void repaint_group(int index) { InvalidateRect(state()->windows[static_cast<size_t>(index)], nullptr, TRUE); }

POINT next_free_position(int index)
{
    auto const& group = group_at(index);
    RECT client;
    GetClientRect(state()->windows[static_cast<size_t>(index)], &client);
    int columns = std::max(1, (client.right - client.left) / CellWidth);
    // Needs no upper limit: the items are finite, so a free cell comes in the end, perhaps below
    // the visible part.
    for (int cell = 0;; ++cell) {
        POINT p { (cell % columns) * CellWidth, (cell / columns) * CellHeight };
        bool used = false;
        for (auto const& item : group.items) {
            // Tests for overlap rather than equal places, since items need not stand on the grid.
            // One at (40, 0) blocks the cells at 0 and 76, so the next free one is at 152.
            if (item.position.x < p.x + CellWidth && p.x < item.position.x + CellWidth
                && item.position.y < p.y + CellHeight && p.y < item.position.y + CellHeight) {
                used = true;
                break;
            }
        }
        if (!used)
            return p;
    }
}

std::vector<GroupView> shown_groups()
{
    std::vector<GroupView> out;
    if (!state())
        return out;
    auto const& groups = state()->store.groups();
    for (size_t i = 0; i < groups.size(); ++i) {
        // The same index gives the group and its window; the list is empty while Program Manager
        // is not running.
        GroupView v { groups[i].name, groups[i].file, state()->windows[i],
            is_minimized_show(groups[i].show_command), {} };
        for (auto const& item : groups[i].items)
            v.items.push_back({ item.title, item.command_line, item.directory });
        out.push_back(std::move(v));
    }
    return out;
}

std::optional<POINT> item_screen_point(std::string_view title)
{
    if (!state() || !IsWindowVisible(state()->main) || IsIconic(state()->main))
        return std::nullopt;
    // lstrcmpi needs a terminating zero, which a string_view does not promise.
    std::string wanted(title);
    // The group windows from the top of the Z order down.
    for (HWND hwnd = GetWindow(state()->main, GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        int index = group_index_of(hwnd);
        if (index < 0 || is_minimized_show(group_at(index).show_command) || !IsWindowVisible(hwnd))
            continue;
        for (auto const& item : group_at(index).items) {
            if (lstrcmpi(item.title.c_str(), wanted.c_str()) != 0)
                continue;
            // The middle of the icon: an item at (76, 0) gives (114, 18).
            POINT pt { item.position.x + CellWidth / 2, item.position.y + 2 + IconSize / 2 };
            RECT client;
            GetClientRect(hwnd, &client);
            // An icon beyond the window's right or bottom edge cannot be pointed at, so the search
            // goes on to another item of that title.
            if (pt.x >= client.right || pt.y >= client.bottom)
                continue;
            ClientToScreen(hwnd, &pt);
            // The point counts only if this window is the one on top there; when something covers
            // it, a later match may still be reachable.
            if (WindowFromPoint(pt) == hwnd)
                return pt;
        }
    }
    return std::nullopt;
}

std::optional<ItemLaunch> last_item_launch() { return state() ? state()->last_launch : std::nullopt; }

size_t dde_conversation_count()
{
    if (!state())
        return 0;
    // Partners that vanished without ending their conversation are dropped first, so they are not
    // counted.
    forget_dead_partners();
    return state()->conversations.size();
}

}
