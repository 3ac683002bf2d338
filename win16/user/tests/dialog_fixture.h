// Dialog tests' session: templates built in their Win16 binary form and registered as a
// module's resources, and small control classes that answer the dialog manager as the
// standard controls do (dialog codes, check state, push-button style, selection).
#pragma once

#include "session_fixture.h"
#include "win16/resource/resource_table.h"

#include <cstring>
#include <deque>

namespace dialog_test {

// Builds dialog templates in memory as Win16 resource bytes and gives a test session the window
// classes those templates name. A test describes a dialog with plain structs, use_templates
// encodes and registers them under one module name, and CreateDialog or DialogBox then finds them
// there. The controls keep their check mark and selection in window extra bytes and report clicks
// to the parent, whose procedure writes them to the shared g_notes. Templates must be registered
// before a dialog is created, and their storage belongs to the fixture object.
struct Item {
    int x, y, cx, cy;
    WORD id;
    DWORD style;
    char const* cls;
    char const* text;
};

struct Template {
    char const* name;
    DWORD style;
    int x, y, cx, cy;
    char const* caption;
    std::vector<Item> items;
    WORD point_size = 0;
    char const* face = nullptr;
};

// Low byte first, as the template format stores words: 230 becomes E6 00. Bits above the sixteenth
// are dropped.
inline void put_word(std::vector<BYTE>& out, int v)
{
    out.push_back(static_cast<BYTE>(v & 0xFF));
    out.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}

inline void put_dword(std::vector<BYTE>& out, DWORD v)
{
    put_word(out, static_cast<int>(v & 0xFFFF));
    put_word(out, static_cast<int>(v >> 16));
}

inline void put_string(std::vector<BYTE>& out, char const* s)
{
    for (; s && *s; ++s)
        out.push_back(static_cast<BYTE>(*s));
    out.push_back(0);
}

// The fields carry no tags, so a reader finds them by order alone: header, then font, then items.
// The item count is one byte, which limits a template to 255 controls.
inline std::vector<BYTE> encode(Template const& t)
{
    std::vector<BYTE> out;
    // Naming a face sets the flag, which tells the reader that point size and face name follow the
    // caption. Without it those bytes would be read as the first item.
    DWORD style = t.style | (t.face ? DS_SETFONT : 0);
    put_dword(out, style);
    out.push_back(static_cast<BYTE>(t.items.size()));
    put_word(out, t.x);
    put_word(out, t.y);
    put_word(out, t.cx);
    put_word(out, t.cy);
    out.push_back(0); // no menu
    out.push_back(0); // the dialog class
    put_string(out, t.caption);
    if (t.face) {
        put_word(out, t.point_size);
        put_string(out, t.face);
    }
    for (auto const& i : t.items) {
        put_word(out, i.x);
        put_word(out, i.y);
        put_word(out, i.cx);
        put_word(out, i.cy);
        put_word(out, i.id);
        put_dword(out, i.style);
        put_string(out, i.cls);
        put_string(out, i.text);
        // Length of the control's creation data: none, so the next item starts at the following
        // byte.
        out.push_back(0);
    }
    return out;
}

// Notes from the dialog procedures and the owner windows, in order.
inline std::vector<std::string> g_notes;

constexpr UINT EmGetSel = WM_USER + 0;
// Offsets into the eight extra bytes SetUp reserves: the check word takes bytes 0 and 1, the
// selection long bytes 2 to 5.
constexpr int CheckWord = 0;
constexpr int SelectionLong = 2;

inline LRESULT control_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    char cls[16];
    GetClassName(hwnd, cls, sizeof cls);
    std::string kind = cls;
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    // Button and edit messages share their numbers in Win16.
    if (kind == "TEDIT" && msg == EM_SETSEL) {
        SetWindowLong(hwnd, SelectionLong, static_cast<LONG>(lParam));
        return 0;
    }
    if (kind == "TEDIT" && msg == EmGetSel)
        return GetWindowLong(hwnd, SelectionLong);
    if (kind == "BUTTON")
        kind = "TPUSH";
    switch (msg) {
    case WM_GETDLGCODE:
        if (kind == "TPUSH")
            return DLGC_BUTTON
                | ((style & 0x0F) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        if (kind == "TRADIO")
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (kind == "TCHECK")
            return DLGC_BUTTON;
        if (kind == "TLABEL")
            return DLGC_STATIC;
        if (kind == "TEDIT")
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (kind == "TLIST")
            return DLGC_WANTARROWS;
        return 0;
    case BM_SETSTYLE:
        // Swaps the button type in the low four bits and keeps the window style bits above them:
        // 0x50010001 with wParam 0 becomes 0x50010000.
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0x0FUL) | (wParam & 0x0F)));
        return 0;
    case BM_GETCHECK:
        return GetWindowWord(hwnd, CheckWord);
    case BM_SETCHECK:
        SetWindowWord(hwnd, CheckWord, wParam);
        return 0;
    // An auto radio button marks itself and leaves the others of its group alone, so a test that
    // needs a clean group has to clear it first.
    case WM_LBUTTONUP: {
        // A click as the standard buttons take it.
        if (kind == "TRADIO" && (style & 0x0F) == BS_AUTORADIOBUTTON)
            SetWindowWord(hwnd, CheckWord, 1);
        if (kind == "TCHECK" && (style & 0x0F) == BS_AUTOCHECKBOX)
            SetWindowWord(hwnd, CheckWord, GetWindowWord(hwnd, CheckWord) ? 0 : 1);
        // Sent after the mark has changed, so the parent already reads the new state. Win16 packs
        // the window into the low word of lParam and the notification code into the high word.
        if (kind == "TPUSH" || kind == "TRADIO" || kind == "TCHECK")
            SendMessage(GetParent(hwnd), WM_COMMAND, GetDlgCtrlID(hwnd), MAKELPARAM(hwnd, BN_CLICKED));
        return 0;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline BOOL noting_dialog_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND) {
        HWND from = LOWORD(static_cast<DWORD>(lParam));
        g_notes.push_back("command " + std::to_string(wParam)
            + (from ? " from " + std::to_string(GetDlgCtrlID(from)) : " from none"));
        return TRUE;
    }
    (void)hwnd;
    return msg == WM_INITDIALOG;
}

class DialogSession : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        win16::user::set_screen_size(640, 480);
        g_notes.clear();
        for (char const* name : { "TPUSH", "TRADIO", "TCHECK", "TLABEL", "TEDIT", "TLIST", "TPLAIN" }) {
            WNDCLASS wc {};
            wc.lpfnWndProc = control_proc;
            wc.cbWndExtra = 8;
            // Global, so instances that did not register the class find it too; the tests create
            // dialogs with instance 1.
            wc.style = CS_GLOBALCLASS;
            wc.lpszClassName = name;
            RegisterClass(&wc);
        }
        win16::set_instance_module_resolver([](HINSTANCE) { return std::string("DLGTEST"); });
    }
    void TearDown() override
    {
        // Order matters: tasks end first, and windows go before UnregisterClass, which fails while
        // a window of the class exists.
        win16::user::end_all_tasks();
        while (!win16::user::top_level().empty())
            DestroyWindow(win16::user::top_level().front()->handle);
        for (char const* name : { "TPUSH", "TRADIO", "TCHECK", "TLABEL", "TEDIT", "TLIST", "TPLAIN" })
            UnregisterClass(name, 0);
        win16::set_instance_module_resolver(nullptr);
        win16::unregister_resource_module("DLGTEST");
        Session::TearDown();
    }

    // Registers the templates as the resources of every instance in the test.
    void use_templates(std::vector<Template> const& templates)
    {
        m_data.clear();
        m_names.clear();
        m_entries.clear();
        for (auto const& t : templates) {
            m_data.push_back(encode(t));
            std::string upper = t.name;
            for (auto& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            m_names.push_back(upper);
        }
        // A second pass, because the entries hold raw pointers into the names and bytes collected
        // above.
        for (size_t i = 0; i < templates.size(); ++i)
            m_entries.push_back(
                { 5, 0, m_names[i].c_str(), m_data[i].data(), static_cast<DWORD>(m_data[i].size()) });
        m_table = { m_entries.data(), m_entries.size() };
        win16::register_resource_module("DLGTEST", m_table);
    }

    // Deques keep their elements in place as they grow. A short string may hold its characters
    // inside itself, so moving it would leave the c_str pointer in m_entries dangling.
    std::deque<std::vector<BYTE>> m_data;
    std::deque<std::string> m_names;
    std::vector<win16::ResourceEntry> m_entries;
    win16::ResourceTable m_table;
};

// A key press as the dialog loop hands it to IsDialogMessage.
inline BOOL press(HWND dialog, UINT vk, UINT message = WM_KEYDOWN)
{
    MSG msg { GetFocus(), message, static_cast<WPARAM>(vk), 1, 0, { 0, 0 } };
    return IsDialogMessage(dialog, &msg);
}

}
