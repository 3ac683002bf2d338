// Which display a session comes up in for each SYSTEM.INI driver and [DISPLAY] setting,
// as the programs see it (screen metrics, device caps) and as the adapter reports it (4F03h).
#include "pc/portio.h"
#include "pc/refresh_decode.h"
#include "pc/video_mode.h"
#include "win16/session/tests/session_fixture.h"

#include <windows.h>

namespace {

// One row pairs an input, the adapter's memory and the SYSTEM.INI text, with everything the
// session must then report. The screen size and the mode size differ where a virtual desktop is
// larger than the mode: the norr row expects metrics of 1024x768 but a viewport of 800x600.
struct DisplayCase {
    char const* name;
    unsigned memory_kb;
    char const* system_ini;
    int screen_w, screen_h; // SM_CXSCREEN, SM_CYSCREEN
    int mode_w, mode_h; // what the monitor shows
    // Bits per pixel times planes gives the depth: 1 x 4 is the planar 16 colours, 8 x 1 is 256.
    // 32K and 64K both report 16 x 1, so only the mode number and the colour text tell them apart.
    int bitspixel, planes, dpi;
    std::uint16_t vesa;
    char const* colours;
    // Whether a note is expected, not whether the result is plain VGA: a missing display key also
    // gives 640x480 in 16 colours, but without a note.
    bool falls_back;
};

constexpr char Vga[] = "[boot]\r\ndisplay.drv=vga.drv\r\n";

// Every row that falls back expects the same result as vga.drv. The memory rows turn on width x
// height x bytes per pixel: 640x480 at 4 bytes is 1,228,800, over 1 MB (1,048,576), while the
// packed driver's 3 bytes make 921,600 and fit. 1024x768 at 1 byte is 786,432, too much for 512
// KB. For norr.drv the desktop counts, not the mode: 1280x1024 needs 1,310,720 bytes and is
// refused on 1 MB although 800x600 alone would fit.
DisplayCase const Cases[] = {
    { "vga", 2048, Vga, 640, 480, 640, 480, 1, 4, 96, 0x12, "16", false },
    { "no display key", 2048, "[boot]\r\nshell=progman.exe\r\n", 640, 480, 640, 480, 1, 4, 96, 0x12, "16", false },
    { "unknown driver", 2048, "[boot]\r\ndisplay.drv=8514.drv\r\n[DISPLAY]\r\nscreen-size=1024\r\n", 640, 480, 640, 480,
        1, 4, 96, 0x12, "16", true },
    { "absent driver file", 2048, "[boot]\r\ndisplay.drv=c:\\nowhere\\s3trio.drv\r\n[DISPLAY]\r\nscreen-size=800\r\n",
        640, 480, 640, 480, 1, 4, 96, 0x12, "16", true },
    { "s3 800x600x256", 2048, "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=800\r\ncolor-format=8\r\n",
        800, 600, 800, 600, 8, 1, 96, 0x103, "256", false },
    { "s3 upper-case name, 1024x768x16 large fonts", 2048,
        "[boot]\r\ndisplay.drv=S3TRIO.DRV\r\n[DISPLAY]\r\nscreen-size=1024\r\ncolor-format=4\r\ndpi=120\r\n", 1024, 768,
        1024, 768, 1, 4, 120, 0x104, "16", false },
    { "s3 640x480 32K", 1024, "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=640\r\ncolor-format=15\r\n",
        640, 480, 640, 480, 16, 1, 96, 0x110, "32K", false },
    { "s3 800x600 64K", 1024, "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=800\r\ncolor-format=16\r\n",
        800, 600, 800, 600, 16, 1, 96, 0x114, "64K", false },
    { "s3 1152x864", 1024, "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=1152\r\ncolor-format=8\r\n",
        1152, 864, 1152, 864, 8, 1, 96, 0x1152, "256", false },
    { "s3 1600x1200 on 2 MB", 2048,
        "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=1600\r\ncolor-format=8\r\n", 1600, 1200, 1600,
        1200, 8, 1, 96, 0x1600, "256", false },
    { "32-bit 640x480 needs more than 1 MB", 1024,
        "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=640\r\ncolor-format=32\r\n", 640, 480, 640, 480, 1,
        4, 96, 0x12, "16", true },
    { "32-bit 640x480 on 2 MB", 2048,
        "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=640\r\ncolor-format=32\r\n", 640, 480, 640, 480, 32,
        1, 96, 0x112, "16.7M", false },
    { "packed 24-bit 640x480 fits 1 MB", 1024,
        "[boot]\r\ndisplay.drv=s3vsnd24.drv\r\n[DISPLAY]\r\nscreen-size=640\r\ncolor-format=32\r\n", 640, 480, 640, 480,
        24, 1, 96, 0x112, "16.7M", false },
    { "1024x768x256 does not fit 512 KB", 512,
        "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=1024\r\ncolor-format=8\r\n", 640, 480, 640, 480, 1,
        4, 96, 0x12, "16", true },
    { "1024x768x256 fits 1 MB exactly", 1024,
        "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=1024\r\ncolor-format=8\r\n", 1024, 768, 1024, 768,
        8, 1, 96, 0x105, "256", false },
    { "norr virtual desktop", 2048,
        "[boot]\r\ndisplay.drv=norr.drv\r\n[DISPLAY]\r\nscreen-size=800\r\ncolor-format=8\r\ndesktop_x=1024\r\n"
        "desktop_y=768\r\n",
        1024, 768, 800, 600, 8, 1, 96, 0x103, "256", false },
    { "desktop keys ignored by s3trio.drv", 2048,
        "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=800\r\ncolor-format=8\r\ndesktop_x=1024\r\n"
        "desktop_y=768\r\n",
        800, 600, 800, 600, 8, 1, 96, 0x103, "256", false },
    { "virtual desktop larger than memory", 1024,
        "[boot]\r\ndisplay.drv=norr.drv\r\n[DISPLAY]\r\nscreen-size=800\r\ncolor-format=8\r\ndesktop_x=1280\r\n"
        "desktop_y=1024\r\n",
        640, 480, 640, 480, 1, 4, 96, 0x12, "16", true },
    { "1600x1200 has no 16-colour mode", 4096,
        "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=1600\r\ncolor-format=4\r\n", 640, 480, 640, 480, 1,
        4, 96, 0x12, "16", true },
    { "screen-size the adapter lacks", 2048,
        "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=720\r\ncolor-format=8\r\n", 640, 480, 640, 480, 1,
        4, 96, 0x12, "16", true },
};

TEST(DisplaySelection, EachDriverAndDisplaySettingGivesItsScreen)
{
    for (auto const& c : Cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row gives it its own memory size and files. SYSTEM.INI has to be
        // written before start_session(), because the display is chosen while the session starts.
        win16::testing::SessionFixture f(c.memory_kb);
        f.put("C/WINDOWS/SYSTEM.INI", c.system_ini);
        f.start_session();

        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.screen_w);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.screen_h);
        // The screen DC shows the depth and font scale a program would see; it is released before
        // the session closes.
        HDC dc = GetDC(0);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.bitspixel);
        EXPECT_EQ(GetDeviceCaps(dc, PLANES), c.planes);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
        ReleaseDC(0, dc);
        EXPECT_EQ(f.current_vesa_mode(), c.vesa);

        // A RECT's right and bottom lie one past the last pixel, so the differences are the exact
        // mode size wherever the viewport stands.
        RECT view = f.session->viewport();
        EXPECT_EQ(view.right - view.left, c.mode_w);
        EXPECT_EQ(view.bottom - view.top, c.mode_h);
        // front() on an empty vector is undefined, so this check has to stop the test instead of
        // letting it go on.
        ASSERT_FALSE(f.events.lines.empty());
        // The start line carries the mode size, not the desktop size. The refresh text is taken
        // from the machine as it is; the next test checks the rate itself.
        EXPECT_EQ(f.events.lines.front(),
            "session: start " + std::to_string(c.mode_w) + "x" + std::to_string(c.mode_h) + " " + c.colours + " "
                + f.machine().refresh().text());
        // A fallback is never silent; a chosen mode says nothing.
        EXPECT_EQ(!f.notes.empty(), c.falls_back);
        // Closed before the next row builds its fixture, since one session is current at a time.
        f.session->close();
    }
}

TEST(DisplaySelection, RefreshRateComesFromTheRegistersAtTheModeSet)
{
    win16::testing::SessionFixture f;
    f.put("C/WINDOWS/SYSTEM.INI", "[boot]\r\ndisplay.drv=s3trio.drv\r\n[DISPLAY]\r\nscreen-size=1024\r\ncolor-format=8\r\n");
    // Unlock the extended registers and pick another rate field for 1024x768 before Windows starts.
    outp(0x3D4, 0x38);
    // Port 3D4h selects a register and 3D5h writes its value, so each pair must stay in this
    // order. The unlocking pairs for 38h and 39h come before the writes to 41h and 52h.
    outp(0x3D5, 0x48);
    outp(0x3D4, 0x39);
    outp(0x3D5, 0xA5);
    outp(0x3D4, 0x41);
    outp(0x3D5, 0xFF);
    outp(0x3D4, 0x52);
    outp(0x3D5, 0xFF);
    // 105h is the mode the table above expects for screen-size 1024 with color-format 8, so the
    // rate is worked out for the mode the session will set.
    auto const& mode = *pc::find_vesa_mode(0x105);
    auto expected = pc::decode_refresh(mode, 0xFF, 0xFF).text();
    // Guards the test itself: if both register settings decoded to the same text, the checks below
    // would pass even when the registers were ignored.
    ASSERT_NE(expected, pc::decode_refresh(mode, 0x00, 0x00).text());
    f.start_session();
    EXPECT_EQ(f.machine().refresh().text(), expected);
    EXPECT_EQ(f.events.lines.front(), "session: start 1024x768 256 " + expected);
}

TEST(DisplaySelection, VirtualDesktopViewportFollowsTheCursor)
{
    win16::testing::SessionFixture f;
    f.put("C/WINDOWS/SYSTEM.INI",
        "[boot]\r\ndisplay.drv=norr.drv\r\n[DISPLAY]\r\nscreen-size=800\r\ncolor-format=8\r\ndesktop_x=1280\r\n"
        "desktop_y=1024\r\n");
    f.start_session();
    // The rows share one session and build on each other, so their order matters. The viewport
    // moves just far enough to hold the cursor: at x 900 the left edge becomes 900 - 799 = 101,
    // and at y 700 the top becomes 700 - 599 = 101 while x 500 is still inside and leaves 101
    // alone. The far corner gives 1279 - 799 = 480 and 1023 - 599 = 424, which is also the
    // desktop's limit.
    struct Row {
        int x, y;
        RECT view;
    } const rows[] = {
        { 10, 10, { 0, 0, 800, 600 } },
        { 900, 100, { 101, 0, 901, 600 } },
        { 500, 700, { 101, 101, 901, 701 } },
        { 1279, 1023, { 480, 424, 1280, 1024 } },
        { 0, 0, { 0, 0, 800, 600 } },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        SetCursorPos(r.x, r.y);
        RECT v = f.session->viewport();
        EXPECT_EQ(v.left, r.view.left);
        EXPECT_EQ(v.top, r.view.top);
        EXPECT_EQ(v.right, r.view.right);
        EXPECT_EQ(v.bottom, r.view.bottom);
    }
}

}
