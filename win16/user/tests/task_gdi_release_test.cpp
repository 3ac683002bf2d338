// A task's GDI objects go when it ends, whether it returns from WinMain or is ended from
// outside, and another task's objects stay.
#include "session_fixture.h"
#include "win16/gdi/ownership.h"

namespace {

int g_live_before_end;
HPEN g_kept_pen;

int leaking_main(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    HDC hdc = GetDC(0);
    // The pen stays selected into a DC that is never released either.
    SelectObject(hdc, pen);
    (void)brush;
    g_live_before_end = win16::gdi::live_object_count(GetCurrentTask());
    if (lpCmdLine[0] == 'w')
        return pump();
    return 0;
}

int keeping_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    g_kept_pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    return pump();
}

TEST_F(Session, ObjectsATaskLeavesBehindAreReleasedWhenItEnds)
{
    struct Row {
        char const* cmdline;
        char const* how;
    } rows[] = { { "", "returns from WinMain" }, { "w", "is ended from outside" } };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.how);
        g_live_before_end = 0;
        auto* keeper = start("KEEPER", keeping_main);
        HTASK kept = keeper->handle;
        auto* leaker = start("LEAKER", leaking_main, r.cmdline);
        HTASK leaked = leaker->handle;
        win16::user::run_until_settled();
        EXPECT_EQ(g_live_before_end, 2);
        if (r.cmdline[0] == 'w')
            win16::kernel::end_task(leaker);
        win16::kernel::reap_tasks();
        EXPECT_EQ(win16::gdi::live_object_count(leaked), 0);
        EXPECT_EQ(win16::gdi::live_object_count(kept), 1);
        EXPECT_EQ(win16::gdi::live_dc_count(), 0);
        win16::user::end_all_tasks();
        EXPECT_EQ(win16::gdi::live_object_count(kept), 0);
    }
}

}
