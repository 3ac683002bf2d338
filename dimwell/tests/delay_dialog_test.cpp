// The delay dialog: bars and value fields filled from the delays, each scroll code moving
// the working copy within its range, OK taking it over on the next tick and Cancel
// dropping it; and the about box.
#include "dimwell_fixture.h"

#include "win16/kernel/code_page_convert.h"

#include <algorithm>

namespace {

using dimwelltest::DimwellMachine;

// Opens the delay dialog by its menu command in a running session, works its bars and buttons with
// messages and clicks, and compares what the controls show with two arrays in the program:
// DelayWork, which follows the bars, and DelayTimes, which the idle monitor counts by. Each test
// starts its own session. Settings a test depends on, in QUENLO.INI or for the language, are
// written before start().
class DelayDialog : public DimwellMachine {
protected:
    // Posts the command instead of sending it, so the program's message loop handles it during
    // settle() and the dialog is still open on return. EXPECT_NE does not end the test, so callers
    // assert the handle again; it is 0 when no such window came up.
    HWND open_delay_dialog()
    {
        PostMessage(main_window(), WM_COMMAND, IDM_DELAY, 0);
        settle();
        HWND dlg = FindWindow(nullptr, "Delay times");
        EXPECT_NE(dlg, 0);
        return dlg;
    }
    std::string field(HWND dlg, int id)
    {
        char text[16] = {};
        GetDlgItemText(dlg, id, text, sizeof text);
        return text;
    }
    // Copies the array inside the running instance, where the program's variables live. The order
    // is minutes, then tens of seconds, for stand-by, suspend and off.
    std::vector<WORD> delay_times()
    {
        return in_program([] { return std::vector<WORD>(dimwell::DelayTimes, dimwell::DelayTimes + DELAY_COUNT); });
    }
    std::vector<WORD> delay_work()
    {
        return in_program([] { return std::vector<WORD>(dimwell::DelayWork, dimwell::DelayWork + DELAY_COUNT); });
    }
    // What a scroll bar tells its dialog; the value field shows the outcome.
    void scroll(HWND dlg, int id, WPARAM code, WORD thumb = 0)
    {
        SendMessage(dlg, WM_HSCROLL, code, MAKELPARAM(thumb, GetDlgItem(dlg, id)));
        settle();
    }
};

TEST_F(DelayDialog, BarsAndFieldsShowTheDelaysWithTensAsSeconds)
{
    quenlo("[StandBy]\r\nMinute=7\r\nSecond=3\r\n[Suspend]\r\nMinute=99\r\nSecond=5\r\n[OFF]\r\nMinute=0\r\nSecond=1\r\n");
    start();
    HWND dlg = open_delay_dialog();
    ASSERT_NE(dlg, 0);
    struct Row {
        int bar;
        int max;
        int pos;
        char const* shown;
    };
    // Odd bars hold minutes, 0 to 99, and even ones tens of seconds, 0 to 5, so Second=3 puts bar
    // 102 at 3 while its field reads 30.
    const Row rows[] = {
        { 101, 99, 7, "7" },
        { 102, 5, 3, "30" },
        { 103, 99, 99, "99" },
        { 104, 5, 5, "50" },
        { 105, 99, 0, "0" },
        { 106, 5, 1, "10" },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.bar);
        HWND bar = GetDlgItem(dlg, r.bar);
        int lo = -1, hi = -1;
        GetScrollRange(bar, SB_CTL, &lo, &hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, r.max);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), r.pos);
        EXPECT_EQ(field(dlg, r.bar + IDC_VALUEOFFSET), r.shown);
    }
    EXPECT_EQ(delay_work(), (std::vector<WORD> { 7, 3, 99, 5, 0, 1 }));
}

TEST_F(DelayDialog, ScrollCodesMoveTheWorkingValueWithinItsRange)
{
    start();
    HWND dlg = open_delay_dialog();
    ASSERT_NE(dlg, 0);
    struct Row {
        int bar;
        WORD start;
        WPARAM code;
        WORD thumb;
        WORD value;
        char const* shown;
    };
    // A page is 10 for minutes and 3 for tens. Moves stop at the ends: 95 + 10 gives 99 and 5 - 10
    // gives 0, with no wrap of the unsigned value. Thumb codes take the position sent with them,
    // and SB_ENDSCROLL changes nothing.
    const Row rows[] = {
        { 101, 95, SB_PAGEDOWN, 0, 99, "99" },
        { 101, 5, SB_PAGEUP, 0, 0, "0" },
        { 101, 50, SB_PAGEUP, 0, 40, "40" },
        { 101, 50, SB_PAGEDOWN, 0, 60, "60" },
        { 102, 1, SB_PAGEDOWN, 0, 4, "40" },
        { 102, 4, SB_PAGEUP, 0, 1, "10" },
        { 102, 5, SB_LINEDOWN, 0, 5, "50" },
        { 104, 0, SB_LINEUP, 0, 0, "0" },
        { 103, 50, SB_LINEUP, 0, 49, "49" },
        { 105, 98, SB_LINEDOWN, 0, 99, "99" },
        { 103, 10, SB_THUMBTRACK, 42, 42, "42" },
        { 106, 2, SB_THUMBPOSITION, 5, 5, "50" },
        { 105, 40, SB_TOP, 0, 0, "0" },
        { 106, 1, SB_BOTTOM, 0, 5, "50" },
        { 101, 30, SB_ENDSCROLL, 0, 30, "30" },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(testing::Message() << r.bar << " from " << r.start << " code " << r.code);
        // Tracking the thumb to the start value sets up the row, so no row depends on where an
        // earlier one left its bar.
        scroll(dlg, r.bar, SB_THUMBTRACK, r.start);
        scroll(dlg, r.bar, r.code, r.thumb);
        EXPECT_EQ(delay_work()[r.bar - IDC_FIRSTBAR], r.value);
        EXPECT_EQ(GetScrollPos(GetDlgItem(dlg, r.bar), SB_CTL), r.value);
        EXPECT_EQ(field(dlg, r.bar + IDC_VALUEOFFSET), r.shown);
    }
    // The delays themselves wait for OK.
    EXPECT_EQ(delay_times(), (std::vector<WORD> { 5, 0, 5, 0, 5, 0 }));
}

TEST_F(DelayDialog, ClickOnABarsRightArrowAddsOne)
{
    start();
    HWND dlg = open_delay_dialog();
    ASSERT_NE(dlg, 0);
    RECT r;
    GetWindowRect(GetDlgItem(dlg, 102), &r);
    // Two pixels in from the right edge, halfway down, is on the arrow. A real click makes the bar
    // send its own messages, which scroll() bypasses.
    click_screen(r.right - 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(field(dlg, 108), "10");
    EXPECT_EQ(delay_work()[StandBySecond], 1);
}

TEST_F(DelayDialog, CancelKeepsTheDelaysEvenAfterTheBarsMoved)
{
    start();
    HWND dlg = open_delay_dialog();
    ASSERT_NE(dlg, 0);
    scroll(dlg, 101, SB_TOP);
    scroll(dlg, 104, SB_BOTTOM);
    click_window(GetDlgItem(dlg, IDCANCEL));
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_EQ(delay_times(), (std::vector<WORD> { 5, 0, 5, 0, 5, 0 }));
}

TEST_F(DelayDialog, OkTakesTheNewDelaysFromTheNextTickButWritesThemOnlyAtTheEnd)
{
    quenlo("[StandBy]\r\nMinute=5\r\nSecond=0\r\n");
    start();
    HWND dlg = open_delay_dialog();
    ASSERT_NE(dlg, 0);
    scroll(dlg, 101, SB_TOP);
    scroll(dlg, 102, SB_THUMBPOSITION, 2);
    scroll(dlg, 106, SB_BOTTOM);
    click_window(GetDlgItem(dlg, IDOK));
    EXPECT_FALSE(IsWindow(dlg));
    // Suspend keeps its defaults, as its bars never moved. Stand-by is now (0 * 6 + 2) * 10 = 20
    // seconds, so 19 ticks leave 1 and the 20th reaches the limit.
    EXPECT_EQ(delay_times(), (std::vector<WORD> { 0, 2, 5, 0, 5, 5 }));
    // The click on OK was input: the 20 seconds count from it, and the timer keeps
    // running while the dialog is open.
    ticks(19);
    EXPECT_EQ(countdown(), "00:00:01");
    EXPECT_EQ(dpms(), pc::DpmsState::On);
    ticks(1);
    EXPECT_EQ(dpms(), pc::DpmsState::Standby);
    // Null for all three names flushes the cached profile, so the file read next would show any
    // change already made.
    WritePrivateProfileString(nullptr, nullptr, nullptr, SETTINGS_FILE);
    EXPECT_EQ(get("C/WINDOWS/QUENLO.INI"), "[StandBy]\r\nMinute=5\r\nSecond=0\r\n");
}

TEST_F(DelayDialog, AboutBoxShowsTheVersionAndClosesOnOk)
{
    start();
    PostMessage(main_window(), WM_COMMAND, IDM_ABOUT, 0);
    settle();
    HWND about = FindWindow(nullptr, "About");
    ASSERT_NE(about, 0);
    std::vector<std::string> texts;
    for (HWND h = GetWindow(about, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        texts.push_back(text_of(h));
    EXPECT_NE(std::ranges::find(texts, "Display Power Saver"), texts.end());
    EXPECT_NE(std::ranges::find(texts, "Version 1.10."), texts.end());
    click_window(GetDlgItem(about, IDOK));
    EXPECT_FALSE(IsWindow(about));
    EXPECT_NE(main_window(), 0);
}

TEST_F(DelayDialog, ChineseDialogsUnderLanguageTwo)
{
    pc::Profile profile;
    profile.edition = pc::Edition::Zh;
    // The machine has to exist before the language is written to its WIN.INI, and start() would
    // otherwise make one with the default profile.
    make_machine(profile);
    WriteProfileString("Dimwell", "language", "2");
    start();
    PostMessage(main_window(), WM_COMMAND, IDM_DELAY, 0);
    settle();
    // Window texts hold Big5 bytes, code page 950, so the UTF-8 literals are converted before they
    // are compared.
    HWND dlg = FindWindow(nullptr, win16::utf8_to_code_page(950, "省電設定").c_str());
    ASSERT_NE(dlg, 0);
    EXPECT_EQ(text_of(GetDlgItem(dlg, IDOK)), win16::utf8_to_code_page(950, "確定"));
    EXPECT_EQ(text_of(GetDlgItem(dlg, IDCANCEL)), win16::utf8_to_code_page(950, "取消"));
    EXPECT_EQ(field(dlg, 107), "5");
    click_window(GetDlgItem(dlg, IDCANCEL));
    PostMessage(main_window(), WM_COMMAND, IDM_ABOUT, 0);
    settle();
    HWND about = FindWindow(nullptr, win16::utf8_to_code_page(950, "關於省電管理員").c_str());
    ASSERT_NE(about, 0);
    EXPECT_EQ(text_of(GetDlgItem(about, IDOK)), win16::utf8_to_code_page(950, "確定"));
}

}
