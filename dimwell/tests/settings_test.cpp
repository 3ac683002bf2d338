// QUENLO.INI: each key read with its own default when the window opens, all six written
// back in the same order when it closes.
#include "dimwell_fixture.h"

namespace {

using dimwelltest::DimwellMachine;

// Compared with the whole file, so the order of sections and keys, the blank line between sections
// and the CR LF ends all count.
constexpr char DefaultFile[] = "[StandBy]\r\nMinute=5\r\nSecond=0\r\n\r\n[Suspend]\r\nMinute=5\r\nSecond=0\r\n\r\n"
                               "[OFF]\r\nMinute=5\r\nSecond=0\r\n";

TEST_F(DimwellMachine, WithoutTheFileEveryDelayIsFiveMinutesAndTheFileIsWrittenAtTheEnd)
{
    start();
    EXPECT_EQ(countdown(), "00:05:00");
    // Reading the defaults must not create the file; it appears only once the window closes.
    EXPECT_FALSE(exists("C/WINDOWS/QUENLO.INI"));
    PostMessage(main_window(), WM_CLOSE, 0, 0);
    settle();
    session->close();
    EXPECT_EQ(get("C/WINDOWS/QUENLO.INI"), DefaultFile);
}

TEST_F(DimwellMachine, MissingKeysTakeTheirDefaultsAndValuesAreUsedAsTheyStand)
{
    struct Case {
        char const* file;
        std::vector<WORD> delays;
    };
    // The delays are listed as minute and tens for stand-by, suspend and off. The second row shows
    // that section and key names match in any case, the third that 150 and 9 are taken without
    // being limited.
    const Case cases[] = {
        { "[Suspend]\r\nMinute=7\r\n", { 5, 0, 7, 0, 5, 0 } },
        { "[standby]\r\nsecond=3\r\n[off]\r\nMINUTE=0\r\n", { 5, 3, 5, 0, 0, 0 } },
        { "[StandBy]\r\nMinute=150\r\nSecond=9\r\n", { 150, 9, 5, 0, 5, 0 } },
        // A value that is not a number reads as 0, as GetPrivateProfileInt gives it.
        { "[StandBy]\r\nMinute=abc\r\n", { 0, 0, 5, 0, 5, 0 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.file);
        quenlo(c.file);
        start();
        EXPECT_EQ(in_program([] { return std::vector<WORD>(dimwell::DelayTimes, dimwell::DelayTimes + DELAY_COUNT); }),
            c.delays);
        session->close();
        session.reset();
    }
}

// An existing file is updated in place: the comment and [OFF] keep their position at the top, the
// missing Minute goes after Second, and the two absent sections are added at the end.
TEST_F(DimwellMachine, DelaysChangedWhileRunningAreWrittenInOrderAtTheEnd)
{
    quenlo("; kept\r\n[OFF]\r\nSecond=1\r\n");
    start();
    // The fifth and sixth values belong to [OFF], so Second=1 is rewritten with the value it had
    // and Minute=99 is new.
    in_program([] {
        WORD const delays[DELAY_COUNT] = { 12, 3, 0, 5, 99, 1 };
        for (int i = 0; i < DELAY_COUNT; ++i)
            dimwell::DelayTimes[i] = delays[i];
        return 0;
    });
    PostMessage(main_window(), WM_CLOSE, 0, 0);
    settle();
    session->close();
    EXPECT_EQ(get("C/WINDOWS/QUENLO.INI"),
        "; kept\r\n[OFF]\r\nSecond=1\r\nMinute=99\r\n\r\n[StandBy]\r\nMinute=12\r\nSecond=3\r\n\r\n"
        "[Suspend]\r\nMinute=0\r\nSecond=5\r\n");
}

TEST_F(DimwellMachine, DelaysAreKeptWhenWindowsEndsWithoutClosingTheWindow)
{
    start();
    in_program([] {
        dimwell::DelayTimes[0] = 2;
        return 0;
    });
    // TRUE in wParam means that the Windows session really is ending. No WM_CLOSE comes in this
    // case, so the delays have to be saved on this message too.
    SendMessage(main_window(), WM_ENDSESSION, TRUE, 0);
    settle();
    session->close();
    EXPECT_EQ(get("C/WINDOWS/QUENLO.INI"),
        "[StandBy]\r\nMinute=2\r\nSecond=0\r\n\r\n[Suspend]\r\nMinute=5\r\nSecond=0\r\n\r\n"
        "[OFF]\r\nMinute=5\r\nSecond=0\r\n");
}

TEST_F(DimwellMachine, TensOfSecondsCountAsTenSecondsEach)
{
    quenlo("[StandBy]\r\nMinute=0\r\nSecond=3\r\n");
    start();
    press_key();
    // 3 tens are 30 ticks; after 29 the monitor must still be on.
    ticks(29);
    EXPECT_EQ(dpms(), pc::DpmsState::On);
    ticks(1);
    EXPECT_EQ(dpms(), pc::DpmsState::Standby);
}

}
