// The idle monitor in virtual time: delays counted from the last input or change of state,
// the countdown and bar while counting toward stand-by, the display power calls of each
// step and of an input, whichever task takes the input.
#include "dimwell_fixture.h"

namespace {

using dimwelltest::DimwellMachine;
using pc::DpmsState;

// The limit is minutes * 60 + tens * 10 seconds, raised to at least 2 and held at 65535. So 1
// minute and 3 tens give 60 + 30 = 90, and 1092 minutes and 3 tens come to 65550 and are held. The
// last row sums to 4587450, which a 16-bit product would wrap, so the arithmetic has to be wider
// than WORD.
TEST(DelayLimit, IsTensOfSecondsWithAFloorOfTwoAndHeldAtTheCounterLimit)
{
    struct Case {
        WORD minutes, tens, seconds;
    };
    const Case cases[] = {
        { 0, 0, 2 },
        { 0, 1, 10 },
        { 1, 3, 90 },
        { 99, 5, 5990 },
        { 1092, 1, 65530 },
        { 1092, 3, 65535 },
        { 1093, 0, 65535 },
        { 65535, 65535, 65535 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " min " << c.tens << " tens");
        EXPECT_EQ(dimwell::DelayLimit(c.minutes, c.tens), c.seconds);
    }
}

// A delay of zero still lasts the floor of two ticks, and each state counts its own delay from the
// change before it. Stand-by therefore comes at tick 2, suspend at tick 4 and off at tick 6.
TEST_F(DimwellMachine, ZeroDelaysStepDownEveryTwoTicks)
{
    quenlo("[StandBy]\r\nMinute=0\r\nSecond=0\r\n[Suspend]\r\nMinute=0\r\nSecond=0\r\n[OFF]\r\nMinute=0\r\nSecond=0\r\n");
    start();
    press_key();
    // Before the first tick the text shows the configured 0 seconds, not the floor of 2. After one
    // tick it shows what is left of the floor, 2 - 1 = 1.
    EXPECT_EQ(countdown(), "00:00:00");
    ticks(1);
    EXPECT_EQ(countdown(), "00:00:01");
    EXPECT_EQ(dpms(), DpmsState::On);
    ticks(1);
    EXPECT_EQ(countdown(), "00:00:00");
    EXPECT_EQ(bar_percent(), 100);
    EXPECT_EQ(dpms(), DpmsState::Standby);
    // The third tick is only the first of suspend's own two, so the state must not move yet.
    ticks(1);
    EXPECT_EQ(dpms(), DpmsState::Standby);
    ticks(1);
    EXPECT_EQ(dpms(), DpmsState::Suspend);
    ticks(2);
    EXPECT_EQ(dpms(), DpmsState::Off);
    EXPECT_EQ(power_state(), POWER_OFF);
    // Each step past stand-by turns the monitor on first.
    EXPECT_EQ(dpms_lines(),
        (std::vector<std::string> { "dpms: standby", "dpms: on", "dpms: suspend", "dpms: on", "dpms: off" }));
    // The bar and the countdown stay as stand-by left them.
    ticks(5);
    EXPECT_EQ(countdown(), "00:00:00");
    EXPECT_EQ(bar_percent(), 100);
    EXPECT_EQ(dpms(), DpmsState::Off);
}

// Minute=1 and Second=3 make 60 + 3 * 10 = 90 seconds, a limit that does not divide evenly into
// percents and so shows how the bar rounds.
TEST_F(DimwellMachine, NinetySecondsCountDownWithTheBarHalfwayAtTick45)
{
    quenlo("[StandBy]\r\nMinute=1\r\nSecond=3\r\n");
    start();
    press_key();
    EXPECT_EQ(countdown(), "00:01:30");
    EXPECT_EQ(bar_percent(), 0);
    ticks(1);
    EXPECT_EQ(countdown(), "00:01:29");
    EXPECT_EQ(bar_percent(), 1);
    // 1 + 43 = 44 ticks of 90 are 48.9 percent and the bar shows 48: the fraction is dropped, not
    // rounded. Tick 45 is exactly 50.
    ticks(43);
    EXPECT_EQ(bar_percent(), 48);
    ticks(1);
    EXPECT_EQ(bar_percent(), 50);
    EXPECT_EQ(countdown(), "00:00:45");
    // This makes 89 ticks in all, the last one at which the monitor must still be on.
    ticks(44);
    EXPECT_EQ(dpms(), DpmsState::On);
    EXPECT_EQ(countdown(), "00:00:01");
    ticks(1);
    EXPECT_EQ(dpms(), DpmsState::Standby);
    EXPECT_EQ(countdown(), "00:00:00");
    EXPECT_EQ(bar_percent(), 100);
}

TEST_F(DimwellMachine, CountdownShowsTheFullStandByDelay)
{
    struct Case {
        char const* ini;
        char const* shown;
    };
    // Second counts tens, so 99 minutes and 5 tens are 5990 seconds, shown as 01:39:50. An empty
    // file gives the default of five minutes, and 65535 seconds read as 18:12:15.
    const Case cases[] = {
        { "[StandBy]\r\nMinute=99\r\nSecond=5\r\n", "01:39:50" },
        { "[StandBy]\r\nMinute=0\r\nSecond=3\r\n", "00:00:30" },
        { "", "00:05:00" },
        // Hand-edited delays past the 16-bit counter are held at its 65535 seconds.
        { "[StandBy]\r\nMinute=1000\r\nSecond=0\r\n", "16:40:00" },
        { "[StandBy]\r\nMinute=1093\r\nSecond=0\r\n", "18:12:15" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.ini);
        quenlo(c.ini);
        start();
        // The full delay has to show as soon as the window opens and again after an input, before
        // any tick has passed.
        EXPECT_EQ(countdown(), c.shown);
        press_key();
        EXPECT_EQ(countdown(), c.shown);
        // The delays are read when the window opens, so each pass ends its session and starts
        // another to pick up its own file.
        session->close();
        session.reset();
    }
}

TEST_F(DimwellMachine, DelayPastTheCounterDoesNotWrapToAShortOne)
{
    // 1093 minutes would be 44 seconds once wrapped to 16 bits.
    quenlo("[StandBy]\r\nMinute=1093\r\nSecond=0\r\n");
    start();
    // Fifty ticks go past the 44 at which a wrapped delay would have run out. From the held limit,
    // 65535 - 50 = 65485 seconds are left, or 18:11:25, and the bar is still below one percent.
    ticks(50);
    EXPECT_EQ(dpms(), DpmsState::On);
    EXPECT_EQ(countdown(), "18:11:25");
    EXPECT_EQ(bar_percent(), 0);
}

TEST_F(DimwellMachine, OneTwoThreeMinutesGiveStandBySuspendAndOffAfter60120And180Ticks)
{
    quenlo("[StandBy]\r\nMinute=1\r\nSecond=0\r\n[Suspend]\r\nMinute=2\r\nSecond=0\r\n[OFF]\r\nMinute=3\r\nSecond=0\r\n");
    start();
    press_key();
    struct Step {
        int ticks;
        DpmsState before, after;
    };
    // Each row counts from the change before it, not from the key press, so off comes 60 + 120 +
    // 180 = 360 ticks after the input. The state is checked one tick early as well, to pin the
    // exact tick of each change.
    const Step steps[] = {
        { 60, DpmsState::On, DpmsState::Standby },
        { 120, DpmsState::Standby, DpmsState::Suspend },
        { 180, DpmsState::Suspend, DpmsState::Off },
    };
    for (auto const& s : steps) {
        SCOPED_TRACE(s.ticks);
        ticks(s.ticks - 1);
        EXPECT_EQ(dpms(), s.before);
        ticks(1);
        EXPECT_EQ(dpms(), s.after);
    }
}

// The second key comes one tick before stand-by. The next 59 ticks reach 118 since the first key,
// so the monitor is still on only if the count went back to zero; the tick after that completes a
// full 60.
TEST_F(DimwellMachine, InputRestartsTheCountFromNothing)
{
    quenlo("[StandBy]\r\nMinute=1\r\nSecond=0\r\n");
    start();
    press_key();
    ticks(59);
    press_key();
    EXPECT_EQ(countdown(), "00:01:00");
    ticks(59);
    EXPECT_EQ(dpms(), DpmsState::On);
    ticks(1);
    EXPECT_EQ(dpms(), DpmsState::Standby);
}

TEST_F(DimwellMachine, InputWhileOnMakesNoPowerCall)
{
    start();
    ticks(3);
    // Put the monitor to sleep behind the program's back: a DPMS_ON call would wake it.
    m_machine->monitor().set_dpms(DpmsState::Standby);
    // Cleared after the direct set_dpms, so that what is left in the log comes from the key and
    // the click alone.
    events.lines.clear();
    press_key();
    click_window(main_window());
    EXPECT_EQ(dpms(), DpmsState::Standby);
    EXPECT_TRUE(dpms_lines().empty());
}

TEST_F(DimwellMachine, InputInEachLowerStateTurnsTheMonitorOnWithOneCall)
{
    quenlo("[StandBy]\r\nMinute=0\r\nSecond=0\r\n[Suspend]\r\nMinute=0\r\nSecond=0\r\n[OFF]\r\nMinute=0\r\nSecond=0\r\n");
    struct Case {
        int ticks;
        WORD state;
        DpmsState monitor;
    };
    // With every delay at the floor of two ticks, 2, 4 and 6 ticks after an input end in stand-by,
    // suspend and off.
    const Case cases[] = {
        { 2, POWER_STANDBY, DpmsState::Standby },
        { 4, POWER_SUSPEND, DpmsState::Suspend },
        { 6, POWER_OFF, DpmsState::Off },
    };
    start();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.ticks);
        // Restarts the count, so that the ticks of this row are measured from zero whatever the
        // previous row did.
        press_key();
        ticks(c.ticks);
        ASSERT_EQ(power_state(), c.state);
        ASSERT_EQ(dpms(), c.monitor);
        // Stepping down past stand-by logs "dpms: on" lines of its own. They must go before the
        // input, or its single call could not be told apart.
        events.lines.clear();
        press_key();
        EXPECT_EQ(dpms_lines(), std::vector<std::string> { "dpms: on" });
        EXPECT_EQ(power_state(), POWER_ON);
        EXPECT_EQ(countdown(), "00:00:00");
        EXPECT_EQ(bar_percent(), 0);
    }
}

// A second program with a window of its own, to take input in another task's turn.
LRESULT other_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }
int other_main(HINSTANCE inst, HINSTANCE prev, LPSTR, int show)
{
    // In Win16 a window class is shared by all instances of a program, so only the first instance,
    // which gets no previous handle, registers it.
    if (!prev) {
        WNDCLASS wc {};
        wc.lpfnWndProc = other_proc;
        wc.hInstance = inst;
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "DwOtherTask";
        RegisterClass(&wc);
    }
    HWND hwnd = CreateWindow("DwOtherTask", "Other", WS_OVERLAPPEDWINDOW, 300, 200, 200, 150, 0, 0, inst, nullptr);
    ShowWindow(hwnd, show);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

TEST_F(DimwellMachine, InputTakenByAnotherTaskWakesTheMonitor)
{
    // The module is registered and its file put into WINDOWS before WinExec looks it up by name.
    win16::kernel::register_module({ .name = "DWOTHER", .win_main = other_main });
    quenlo("[StandBy]\r\nMinute=0\r\nSecond=0\r\n");
    make_machine();
    put_module("C/WINDOWS/DWOTHER.EXE", "DWOTHER");
    start();
    // WinExec reports success with a value above 32; smaller values are error codes.
    ASSERT_GT(WinExec("DWOTHER.EXE", SW_SHOW), 32);
    settle();
    HWND other = FindWindow("DwOtherTask", nullptr);
    ASSERT_NE(other, 0);
    // The key goes to the active window. Were the power saver still active, it would take the
    // input itself and the test would show nothing about another task.
    ASSERT_EQ(GetActiveWindow(), other);
    ticks(2);
    ASSERT_EQ(dpms(), DpmsState::Standby);
    press_key();
    EXPECT_EQ(dpms(), DpmsState::On);
    EXPECT_EQ(power_state(), POWER_ON);
    // The monitor has to fall asleep again before the click, so that the mouse is tested
    // separately from the key.
    ticks(2);
    ASSERT_EQ(dpms(), DpmsState::Standby);
    click_window(other);
    EXPECT_EQ(dpms(), DpmsState::On);
}

// A bar library of our own under the name PERCENT.DLL, whose bars note what they are sent.
std::vector<LPARAM> g_percent_lparams;
// Records the lParam of each percent message in order and checks that wParam is 0. Nothing is
// drawn; other messages get the default handling.
LRESULT noting_bar_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == win16::percent::SetPercentMessage) {
        EXPECT_EQ(wp, 0);
        g_percent_lparams.push_back(lp);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}
HINSTANCE g_noting_bar_lib = 0;
// Keeps the instance handle because noting_bar_wep needs the same one to unregister the class. A
// result of 0, when registration fails, makes the load of the library fail.
int noting_bar_lib_main(HINSTANCE inst)
{
    g_noting_bar_lib = inst;
    WNDCLASS wc {};
    // A global class can be used by modules other than the one that registered it, which lets the
    // program create a bar from this library's class.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = noting_bar_proc;
    wc.hInstance = inst;
    wc.lpszClassName = PERCENT_CLASS;
    return RegisterClass(&wc) != 0;
}
// UnregisterClass fails while a window of the class still exists, so this also checks that the bar
// is destroyed before the library is freed.
int noting_bar_wep(int)
{
    EXPECT_TRUE(UnregisterClass(PERCENT_CLASS, g_noting_bar_lib));
    return 1;
}

TEST_F(DimwellMachine, PercentMessageCarriesTwoInTheHighByteAndThePercentInTheLow)
{
    win16::kernel::register_module(
        { .name = "DWBAR", .library = true, .lib_main = noting_bar_lib_main, .wep = noting_bar_wep });
    make_machine();
    put_module("C/WINDOWS/PERCENT.DLL", "DWBAR");
    quenlo("[StandBy]\r\nMinute=1\r\nSecond=3\r\n");
    start();
    // Drops what was sent while the window opened; only messages caused by the key press are
    // judged next.
    g_percent_lparams.clear();
    press_key();
    ASSERT_FALSE(g_percent_lparams.empty());
    for (LPARAM lp : g_percent_lparams)
        EXPECT_EQ(lp, 0x0200);
    g_percent_lparams.clear();
    ticks(1);
    EXPECT_EQ(g_percent_lparams, std::vector<LPARAM> { 0x0201 });
    // 45 of 90 ticks are 50 percent, 0x32 in the low byte; the full 100 percent after the next 45
    // is 0x64.
    ticks(44);
    EXPECT_EQ(g_percent_lparams.back(), 0x0232);
    ticks(45);
    EXPECT_EQ(g_percent_lparams.back(), 0x0264);
    // One message for each tick since the list was cleared: 1 + 44 + 45 = 90.
    EXPECT_EQ(g_percent_lparams.size(), 90u);
    // Nothing more is sent until the next input.
    ticks(10);
    EXPECT_EQ(g_percent_lparams.size(), 90u);
    // Closing frees the library, which takes its class away with it.
    PostMessage(main_window(), WM_CLOSE, 0, 0);
    settle();
    WNDCLASS wc;
    EXPECT_FALSE(GetClassInfo(0, PERCENT_CLASS, &wc));
}

TEST_F(DimwellMachine, EndingLeavesTheMonitorAsItIs)
{
    quenlo("[StandBy]\r\nMinute=0\r\nSecond=0\r\n");
    start();
    ticks(2);
    ASSERT_EQ(dpms(), DpmsState::Standby);
    // Going to stand-by has already logged a line, so the log is emptied to catch only power calls
    // made while closing.
    events.lines.clear();
    PostMessage(main_window(), WM_CLOSE, 0, 0);
    settle();
    EXPECT_EQ(main_window(), 0);
    EXPECT_EQ(dpms(), DpmsState::Standby);
    EXPECT_TRUE(dpms_lines().empty());
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(), "task: end DIMWELL 0"), events.lines.end());
}

}
