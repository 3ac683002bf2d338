// The DDC button's box: the report of the monitor's EDID block, or the note that the monitor
// does not answer, with the caption of the running language.
#include "mode_dialog_fixture.h"

namespace {

using vqtest::DialogMachine;

// A valid block: all three DPMS states, 640x480 and 800x600 at 60 Hz, 1024x768 at 60 Hz,
// and a standard timing of 1280x1024 at 60 Hz beside an empty and an unlisted one.
std::vector<std::uint8_t> sample_edid()
{
    std::vector<std::uint8_t> b(128, 0);
    const std::uint8_t header[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
    std::copy(header, header + 8, b.begin());
    b[18] = 1;
    b[19] = 3;
    b[24] = 0xE0;
    b[35] = 0x21;
    b[36] = 0x08;
    const std::uint8_t standard[16] = { 0x81, 0x80, 0xD1, 0xC0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    std::copy(standard, standard + 16, b.begin() + 38);
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += b[i];
    b[127] = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
    return b;
}

TEST_F(DialogMachine, DdcButtonShowsTheReportOrTheNoDdcNote)
{
    const std::string report = "DPMS Supported: Stand-by Suspend Power-off.\nSupport Timing:\n"
                               "\t640x480 60Hz\n\t800x600 60Hz\n\t1024x768 60Hz \n\t1280x1024 60Hz\n";
    struct Case {
        bool ddc;
        short windows_type;
        char const* dialog;
        std::string caption;
        std::string text;
    };
    const Case cases[] = {
        { true, 0, "ModeVQDlg2", "Monitor Information", report },
        { false, 0, "ModeVQDlg2", "Monitor Information", "This monitor does not support DDC." },
        // The report stays English under the Chinese caption.
        { true, 2, "CModeVQDlg2", "\xC5\xE3\xA5\xDC\xBE\xB9\xB8\xEA\xB0\x54", report },
        { false, 2, "CModeVQDlg2", "\xC5\xE3\xA5\xDC\xBE\xB9\xB8\xEA\xB0\x54",
            "\xB3\x6F\xAC\x4F\xA4\x40\xB3\xA1\xC2\xC2\xAB\xAC\xC5\xE3\xA5\xDC\xBE\xB9\x2C\xA8\xC3\xA4\xA3\xA4"
            "\xE4"
            "\xB4\xA9 VESA DDC." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(
            testing::Message() << (c.ddc ? "EDID" : "no EDID") << ", WindowsType " << c.windows_type);
        make_machine_with_edid(c.ddc ? sample_edid() : std::vector<std::uint8_t> {});
        vqtest::g_mode_in.ResolutionID = 101;
        vqtest::g_mode_in.ColorsID = 112;
        vqtest::g_mode_in.FontID = 121;
        vqtest::g_mode_in.MemorySize = 2;
        vqtest::g_windows_type = c.windows_type;
        open_mode_dialog(c.dialog);
        HWND hDlg = vqtest::g_dialog;
        click(hDlg, 132);
        auto box = win16::user::open_message_box();
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->caption, c.caption);
        EXPECT_EQ(box->text, c.text);
        EXPECT_EQ(box->style & (MB_ICONMASK | MB_TYPEMASK), UINT(MB_ICONINFORMATION | MB_OK));
        EXPECT_EQ(GetWindow(box->hwnd, GW_OWNER), hDlg);
        ASSERT_TRUE(win16::user::press_message_box_button(IDOK));
        settle();
        EXPECT_FALSE(win16::user::open_message_box().has_value());
        EXPECT_TRUE(IsWindow(hDlg));
        win16::user::end_all_tasks();
    }
}

}
