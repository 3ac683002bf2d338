// SCROLLBAR (horizontal control): range and position calls, the codes the arrows, the page
// areas and the thumb send, auto-repeat on the virtual clock, and the keyboard.
#include "controls_fixture.h"

namespace controls_test {
namespace {

// A 100 x 10 bar: arrows 0..9 and 90..99, a 10-pixel thumb travelling over 10..89.
class ScrollTest : public Controls {
protected:
    // Sends mouse, keyboard and API input to a horizontal scroll bar and compares the WM_HSCROLL
    // notes its parent records with the expected ones. Each test starts from the bar made here, at
    // position 35 of 0..70 with no notes. The base SetUp has to run before make, and the range
    // must be set before the position, because a new bar's range is 0..0 and would clamp 35 to 0.
    // Notes are cleared last; tests then read them through scrolls and build the expected ones
    // with code.
    void SetUp() override
    {
        Controls::SetUp();
        m_bar = make("SCROLLBAR", "", SBS_HORZ, 20, 20, 100, 10, 101);
        SetScrollRange(m_bar, SB_CTL, 0, 70, FALSE);
        SetScrollPos(m_bar, SB_CTL, 35, TRUE);
        settle();
        g_notes.clear();
    }
    // Copies the matching notes in order of arrival, so comparing the vector checks the sequence
    // as well as the contents.
    std::vector<Note> scrolls() const
    {
        std::vector<Note> out;
        for (auto const& n : g_notes) {
            if (n.msg == WM_HSCROLL)
                out.push_back(n);
        }
        return out;
    }
    // The position stays 0 for every code but the two thumb codes, which carry the dragged
    // position.
    Note code(WPARAM c, WORD pos = 0) const { return { WM_HSCROLL, c, pos, m_bar }; }
    HWND m_bar = 0;
};

TEST_F(ScrollTest, RangeAndPositionAreClamped)
{
    // The rows build on each other, so their order matters: previous is the position left by the
    // row before, after the new range has clamped it. Row four finds 0, which the range 10..20
    // raises to 10; row five finds 15, which 0..5 lowers to 5.
    struct Row {
        int min, max, set, previous, got;
    } const rows[] = {
        { 0, 99, 50, 35, 50 }, { 0, 99, 120, 50, 99 }, { 0, 99, -4, 99, 0 }, { 10, 20, 15, 10, 15 },
        { 0, 5, 3, 5, 3 },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(testing::Message() << r.min << ".." << r.max << " set " << r.set);
        SetScrollRange(m_bar, SB_CTL, r.min, r.max, FALSE);
        EXPECT_EQ(SetScrollPos(m_bar, SB_CTL, r.set, FALSE), r.previous);
        EXPECT_EQ(GetScrollPos(m_bar, SB_CTL), r.got);
        // No range in the table uses -1, so a call that failed to write its results would show.
        int lo = -1, hi = -1;
        GetScrollRange(m_bar, SB_CTL, &lo, &hi);
        EXPECT_EQ(lo, r.min);
        EXPECT_EQ(hi, r.max);
    }
    EXPECT_TRUE(scrolls().empty());
}

TEST_F(ScrollTest, NewControlHasAnEmptyRangeAndWindowBarsKeepTheirValues)
{
    HWND fresh = make("SCROLLBAR", "", SBS_HORZ, 0, 100, 60, 10, 102);
    int lo = -1, hi = -1;
    GetScrollRange(fresh, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    // The host window's own bars are separate from the control: setting the horizontal one to 7
    // must leave the vertical one at 0.
    SetScrollRange(g_host, SB_HORZ, 0, 10, FALSE);
    SetScrollPos(g_host, SB_HORZ, 7, FALSE);
    EXPECT_EQ(GetScrollPos(g_host, SB_HORZ), 7);
    EXPECT_EQ(GetScrollPos(g_host, SB_VERT), 0);
}

TEST_F(ScrollTest, ArrowsAndPageAreasSendTheirCodeThenEndScroll)
{
    // 3 and 96 lie on the arrows. At position 35 the thumb covers 45..54, so 20 and 80 fall in the
    // page areas on either side.
    struct Row {
        int x;
        WPARAM code;
    } const rows[] = { { 3, SB_LINELEFT }, { 96, SB_LINERIGHT }, { 20, SB_PAGELEFT }, { 80, SB_PAGERIGHT } };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.x);
        g_notes.clear();
        click(at(m_bar, r.x, 5));
        EXPECT_EQ(scrolls(), (std::vector<Note> { code(r.code), code(SB_ENDSCROLL) }));
        EXPECT_EQ(GetScrollPos(m_bar, SB_CTL), 35) << "the bar never moves itself";
        win16::user::advance(1000);
    }
}

TEST_F(ScrollTest, HeldArrowRepeatsAfterADelayOnlyWhileThePointerStaysOnIt)
{
    press(at(m_bar, 3, 5));
    EXPECT_EQ(scrolls().size(), 1u);
    // The press itself sends the first code. The clock then stands at 190 ms, and at 210 ms after
    // the next step, so the first repeat must fall between the two.
    win16::user::advance(190);
    EXPECT_EQ(scrolls().size(), 1u) << "no repeat before the first delay";
    win16::user::advance(20);
    EXPECT_EQ(scrolls().size(), 2u);
    // From 210 to 310 ms two more repeats come due, which makes four codes.
    win16::user::advance(100);
    EXPECT_EQ(scrolls().size(), 4u) << "then one every 50 ms";
    // x = 50 is off the arrow while the button is still down: the repeats pause, and the release
    // adds only SB_ENDSCROLL.
    move(at(m_bar, 50, 5));
    win16::user::advance(200);
    EXPECT_EQ(scrolls().size(), 4u);
    release(at(m_bar, 50, 5));
    auto all = scrolls();
    ASSERT_EQ(all.size(), 5u);
    for (size_t i = 0; i + 1 < all.size(); ++i)
        EXPECT_EQ(all[i], code(SB_LINELEFT));
    EXPECT_EQ(all.back(), code(SB_ENDSCROLL));
    EXPECT_EQ(win16::user::timer_count(), 0u);
}

TEST_F(ScrollTest, DraggingTheThumbTracksThenReportsTheFinalPosition)
{
    // Position 35 of 0..70 puts the thumb at 10 + 35 * 70 / 70 = 45.
    press(at(m_bar, 48, 5));
    EXPECT_TRUE(scrolls().empty());
    // The thumb was gripped 3 pixels from its left edge, so x = 58 puts that edge at 55, and 55 -
    // 10 gives position 45.
    move(at(m_bar, 58, 5));
    // Only y changes, so the position is still 45 and no second track code is sent.
    move(at(m_bar, 58, 8));
    // Far past the end, the thumb stops with its left edge at 80, which is position 70.
    move(at(m_bar, 200, 5));
    release(at(m_bar, 200, 5));
    EXPECT_EQ(scrolls(),
        (std::vector<Note> { code(SB_THUMBTRACK, 45), code(SB_THUMBTRACK, 70), code(SB_THUMBPOSITION, 70),
            code(SB_ENDSCROLL) }));
}

TEST_F(ScrollTest, FocusedBarTurnsKeysIntoCodes)
{
    SetFocus(m_bar);
    settle();
    struct Row {
        UINT vk;
        WPARAM code;
    } const rows[] = { { VK_LEFT, SB_LINEUP }, { VK_RIGHT, SB_LINEDOWN }, { VK_PRIOR, SB_PAGEUP },
        { VK_NEXT, SB_PAGEDOWN }, { VK_HOME, SB_TOP }, { VK_END, SB_BOTTOM } };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.vk);
        g_notes.clear();
        key(r.vk);
        EXPECT_EQ(scrolls(), (std::vector<Note> { code(r.code), code(SB_ENDSCROLL) }));
    }
    // DLGC_WANTARROWS tells the dialog manager to leave the arrow keys to the bar instead of
    // moving the focus with them.
    EXPECT_EQ(SendMessage(m_bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollTest, DisabledBarIgnoresThePressAndHidesItsThumb)
{
    EXPECT_EQ(pixel(m_bar, 50, 5), Face) << "the thumb's face";
    SetWindowLong(m_bar, GWL_STYLE, GetWindowLong(m_bar, GWL_STYLE) | WS_DISABLED);
    InvalidateRect(m_bar, nullptr, TRUE);
    settle();
    click(at(m_bar, 3, 5));
    EXPECT_TRUE(scrolls().empty());
    EXPECT_EQ(pixel(m_bar, 50, 5), Face) << "COLOR_SCROLLBAR is grey too";
    EXPECT_EQ(pixel(m_bar, 45, 5), Face);
    // The inside of the thumb and the bare bar have the same grey, so the missing white on the
    // thumb's edge at x = 45 is what shows that it is gone.
    EXPECT_NE(pixel(m_bar, 45, 1), White) << "no thumb highlight";
}

}
}
