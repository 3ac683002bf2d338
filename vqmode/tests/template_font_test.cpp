// The face of each mode dialog template: the English ones carry their own 8-point font, the
// Chinese ones none, so that the dialog and its controls use the system font.
#include "vqmode/tests/mode_dialog_fixture.h"

namespace {

using vqtest::DialogMachine;

TEST_F(DialogMachine, ChineseTemplatesUseTheSystemFontAndEnglishOnesTheirOwn)
{
    struct Case {
        char const* name;
        short windows_type;
        bool own_font;
    } const cases[] = {
        { "ModeVQDlg1", 0, true },
        { "ModeVQDlg2", 4, true },
        { "CModeVQDlg1", 2, false },
        { "CModeVQDlg2", 2, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::g_mode_in.ResolutionID = 101;
        vqtest::g_mode_in.ColorsID = 112;
        vqtest::g_mode_in.MemorySize = 2;
        vqtest::g_mode_in.FontID = 121;
        vqtest::g_windows_type = c.windows_type;
        open_mode_dialog(c.name);
        HWND hDlg = vqtest::g_dialog;
        ASSERT_NE(hDlg, HWND(0));
        HFONT hFont = (HFONT)SendMessage(hDlg, WM_GETFONT, 0, 0);
        EXPECT_EQ(hFont != 0, c.own_font);
        // The controls take the dialog's face.
        EXPECT_EQ((HFONT)SendDlgItemMessage(hDlg, 101, WM_GETFONT, 0, 0), hFont);
        click(hDlg, 214);
        win16::user::end_all_tasks();
    }
}

}
