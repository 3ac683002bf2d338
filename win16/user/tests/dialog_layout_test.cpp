// Templates in dialog units become pixels through the dialog font's base units; frames and
// captions grow the window around the template's client area; failures create nothing.
#include "dialog_fixture.h"
#include "win16/gdi/display.h"

using namespace dialog_test;

namespace {

// Checks that a template's dialog units turn into the right pixels, computing the expected values
// apart from the dialog manager: measured_units takes the base units from the font itself, and
// mul_div scales a number, rounding to the nearest for values from zero up. The tests create
// dialogs from small templates and compare window rectangles, frames and the default button with
// what the template asks for. The failure cases compare the window count before and after, so a
// half-built dialog left behind would show.
int mul_div(int v, int n, int d) { return (v * n + d / 2) / d; }

// The base units measured independently: average width of the 52 letters, font height.
SIZE measured_units(HFONT font)
{
    HDC hdc = GetDC(0);
    HGDIOBJ old = SelectObject(hdc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int total = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        SIZE s;
        char pair[2] = { c, static_cast<char>(c + ('a' - 'A')) };
        GetTextExtentPoint(hdc, pair, 2, &s);
        total += s.cx;
    }
    SelectObject(hdc, old);
    ReleaseDC(0, hdc);
    // total / 26 is the width of an average pair of letters; adding 1 before halving rounds up. A
    // total of 390 gives 15 and then 8.
    return { (total / 26 + 1) / 2, tm.tmHeight };
}

std::vector<Item> const LayoutItems = {
    { 5, 25, 220, 110, 0xFFFF, WS_VISIBLE, "TLABEL", "" },
    { 13, 45, 45, 8, 101, WS_VISIBLE | WS_TABSTOP, "TRADIO", "640x480" },
    { 170, 92, 45, 40, 130, WS_VISIBLE | WS_TABSTOP, "TLIST", "" },
    { 10, 114, 30, 14, 213, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "TPUSH", "&OK" },
};

class DialogLayout : public DialogSession {
protected:
    void SetUp() override
    {
        DialogSession::SetUp();
        // "Fonted" names a face, so encode adds DS_SETFONT and the font fields; "Captioned" leaves
        // them out and falls to the system font. "Broken" names a window class that is not
        // registered.
        use_templates({
            { "Fonted", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 230, 140, "", LayoutItems, 8, "Helv" },
            { "Captioned", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 22, 17, 144, 75, "About",
                LayoutItems },
            { "Broken", WS_POPUP, 0, 0, 50, 50, "", { { 1, 1, 10, 10, 5, WS_VISIBLE, "NOSUCHCLASS", "" } } },
        });
    }
};

TEST_F(DialogLayout, ControlsAndClientAreaArePlacedInTheFontsDialogUnits)
{
    for (char const* name : { "Fonted", "Captioned" }) {
        SCOPED_TRACE(name);
        HWND dlg = CreateDialog(1, name, 0, noting_dialog_proc);
        ASSERT_NE(dlg, 0);
        HFONT font = static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
        EXPECT_EQ(font != 0, std::string(name) == "Fonted");
        SIZE u = measured_units(font);
        // The global base units are those of the system font, whatever font the dialog has: width
        // in the low word, height in the high word.
        EXPECT_EQ(
            GetDialogBaseUnits(), static_cast<LONG>(MAKELONG(measured_units(0).cx, measured_units(0).cy)));

        RECT client;
        GetClientRect(dlg, &client);
        int cx = std::string(name) == "Fonted" ? 230 : 144;
        int cy = std::string(name) == "Fonted" ? 140 : 75;
        // A horizontal unit is a quarter of the average character width, a vertical one an eighth
        // of the height. With base units 7 x 12, 230 by 140 becomes 1612 / 4 = 403 by 1684 / 8 =
        // 210.
        EXPECT_EQ(client.right, mul_div(cx, u.cx, 4));
        EXPECT_EQ(client.bottom, mul_div(cy, u.cy, 8));

        POINT origin { 0, 0 };
        ClientToScreen(dlg, &origin);
        for (auto const& item : LayoutItems) {
            SCOPED_TRACE(item.id);
            RECT r;
            GetWindowRect(GetDlgItem(dlg, item.id), &r);
            // Position and size are rounded separately and then added. For x 170 and width 45 at 7
            // pixels that is 298 + 79 = 377, while converting the edge 215 at once would give 376.
            RECT expected { mul_div(item.x, u.cx, 4), mul_div(item.y, u.cy, 8),
                mul_div(item.x + 0, u.cx, 4) + mul_div(item.cx, u.cx, 4),
                mul_div(item.y, u.cy, 8) + mul_div(item.cy, u.cy, 8) };
            EXPECT_EQ(r.left - origin.x, expected.left);
            EXPECT_EQ(r.top - origin.y, expected.top);
            EXPECT_EQ(r.right - r.left, expected.right - expected.left);
            EXPECT_EQ(r.bottom - r.top, expected.bottom - expected.top);
            RECT mapped { item.x, item.y, item.cx, item.cy };
            MapDialogRect(dlg, &mapped);
            EXPECT_EQ(mapped.left, expected.left);
            EXPECT_EQ(mapped.right, expected.right - expected.left);
        }
        DestroyWindow(dlg);
    }
}

// The dialog faces have no bold strikes of their own: bold is the regular strike with every
// character one pixel wider, which gives Windows' base units for "Helv" 8 bold (7 x 12 at
// 96 dpi), so the programs' longest radio labels fit the widths their templates give them,
// with small fonts and large.
TEST_F(DialogLayout, BoldDialogFacesAreTheRegularStrikeEmboldenedSoLongLabelsFit)
{
    struct Row {
        char const* face;
        char const* label;
        int width; // dialog units, a radio button: box, gap, then the label
        int dpi;
        SIZE units;
    };
    Row const rows[] = {
        { "Helv", "Windows for Workgroups 3.11 (U.S.)", 130, 96, { 7, 12 } },
        { "Tms Rmn", "1280x1024", 45, 96, { 7, 11 } },
        { "Helv", "Windows for Workgroups 3.11 (U.S.)", 130, 120, { 9, 16 } },
        { "Tms Rmn", "1280x1024", 45, 120, { 9, 15 } },
    };
    auto const screen = win16::gdi::display_config();
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.face << " at " << row.dpi << " dpi");
        auto config = screen;
        config.dpi = row.dpi;
        win16::gdi::set_display_config(config);
        // A negative height asks for the character height without internal leading. 8 points give
        // 804 / 72 = 11 pixels at 96 dpi and 996 / 72 = 13 at 120.
        int height = -mul_div(8, row.dpi, 72);
        HFONT bold = CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, row.face);
        HFONT regular = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, row.face);
        HDC hdc = GetDC(0);
        int len = lstrlen(row.label);
        HGDIOBJ old = SelectObject(hdc, regular);
        int regular_width = LOWORD(GetTextExtent(hdc, row.label, len));
        SelectObject(hdc, bold);
        int bold_width = LOWORD(GetTextExtent(hdc, row.label, len));
        SelectObject(hdc, old);
        ReleaseDC(0, hdc);
        EXPECT_EQ(bold_width, regular_width + len);
        // At 7 pixels the width 130 is 912 / 4 = 228 pixels, which leaves 211 for the first label
        // after the box and gap.
        SIZE u = measured_units(bold);
        EXPECT_EQ(u.cx, row.units.cx);
        EXPECT_EQ(u.cy, row.units.cy);
        // The radio box is 13 pixels with a 4-pixel gap before the label.
        EXPECT_LE(13 + 4 + bold_width, mul_div(row.width, u.cx, 4)) << "label cut";
        DeleteObject(bold);
        DeleteObject(regular);
    }
    // The display configuration is global, so the saved one goes back. The checks above do not end
    // the test on failure, so they cannot skip this line.
    win16::gdi::set_display_config(screen);
}

TEST_F(DialogLayout, CaptionAndModalFrameGrowTheWindowAroundTheTemplatePosition)
{
    HWND dlg = CreateDialog(1, "Captioned", 0, noting_dialog_proc);
    ASSERT_NE(dlg, 0);
    SIZE u = measured_units(0);
    RECT window;
    GetWindowRect(dlg, &window);
    POINT origin { 0, 0 };
    ClientToScreen(dlg, &origin);
    // Without an owner the template's position is the client area's place on the screen.
    EXPECT_EQ(origin.x, mul_div(22, u.cx, 4));
    EXPECT_EQ(origin.y, mul_div(17, u.cy, 8));
    EXPECT_GE(origin.y - window.top, GetSystemMetrics(SM_CYCAPTION) - 1);
    EXPECT_GT(origin.x, window.left);
    char caption[16];
    GetWindowText(dlg, caption, sizeof caption);
    EXPECT_STREQ(caption, "About");
    // A dialog without WS_VISIBLE stays hidden when created modeless.
    EXPECT_FALSE(IsWindowVisible(dlg));
}

TEST_F(DialogLayout, MissingTemplateOrControlClassCreatesNothing)
{
    size_t before = win16::user::window_count();
    EXPECT_EQ(CreateDialog(1, "NoSuchTemplate", 0, noting_dialog_proc), 0);
    EXPECT_EQ(DialogBox(1, "NoSuchTemplate", 0, noting_dialog_proc), -1);
    // Here the template is found but its control cannot be created, so the dialog window around it
    // has to be gone again. CreateDialog reports 0, DialogBox -1.
    EXPECT_EQ(CreateDialog(1, "Broken", 0, noting_dialog_proc), 0);
    EXPECT_EQ(DialogBox(1, "Broken", 0, noting_dialog_proc), -1);
    EXPECT_EQ(win16::user::window_count(), before);
    EXPECT_TRUE(g_notes.empty());
}

TEST_F(DialogLayout, SeveralDefaultPushButtonsLeaveTheLastOneDefault)
{
    // Two controls ask to be the default. As 8 comes after 7 in the template, it ends up with the
    // default id, and 7 is put back to a plain push button.
    use_templates({ { "Twice", WS_POPUP, 0, 0, 100, 40, "",
        { { 5, 22, 60, 12, 6, WS_VISIBLE | WS_TABSTOP, "TEDIT", "" },
            { 5, 5, 30, 14, 7, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "TPUSH", "A" },
            { 40, 5, 30, 14, 8, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "TPUSH", "B" } } } });
    HWND dlg = CreateDialog(1, "Twice", 0, noting_dialog_proc);
    ASSERT_NE(dlg, 0);
    EXPECT_EQ(GetWindowLong(GetDlgItem(dlg, 7), GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
    EXPECT_EQ(GetWindowLong(GetDlgItem(dlg, 8), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(8, DC_HASDEFID)));
}

}
