// LoadIcon: the system's icons as drawn pictures shared by everyone, and a module's icon
// resource, one handle per task that goes when the task ends.
#include "session_fixture.h"
#include "win16/resource/resource_table.h"

namespace {

// Builds an icon resource in memory, loads and draws icons from inside tasks, and checks the
// screen after those tasks have ended. The handles are kept in globals so that the test body can
// try them again later: a module's icon must be gone with its task, while a system icon must still
// draw. Pixels are compared as 0xRRGGBB with the top byte masked off.
std::uint32_t pixel(int x, int y) { return win16::user::screen().pixel(x, y) & 0xFFFFFF; }

class Icons : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        // A 32 x 32 picture: the left half red, the right half see-through.
        put_word(32);
        put_word(32);
        // Four bytes a pixel, low byte first, so 32 x 32 pixels take 4096 bytes.
        for (int i = 0; i < 32 * 32; ++i) {
            COLORREF c = RGB(255, 0, 0);
            for (int b = 0; b < 4; ++b)
                m_data.push_back(static_cast<BYTE>(c >> (8 * b)));
        }
        // The mask has one bit a pixel, 4 bytes a row. Clear bits draw the picture and set bits
        // leave the background, so columns 16 to 31 are see-through.
        for (int row = 0; row < 32; ++row) {
            for (BYTE b : { 0x00, 0x00, 0xFF, 0xFF })
                m_data.push_back(b);
        }
        // Filled in only after the last push_back, since growing m_data could move its buffer and
        // leave this pointer dangling.
        m_entry = { 3, 0, "PICTURE", m_data.data(), static_cast<DWORD>(m_data.size()) };
        m_table = { &m_entry, 1 };
        win16::register_resource_module("ICONTEST", m_table);
        // Answers for every instance, so the task started as "ICONS" finds its resources in
        // "ICONTEST".
        win16::set_instance_module_resolver([](HINSTANCE) { return std::string("ICONTEST"); });
    }
    void TearDown() override
    {
        // Tasks end while their resource module is still registered, and the module goes before
        // the members that its table points into.
        win16::user::end_all_tasks();
        win16::set_instance_module_resolver(nullptr);
        win16::unregister_resource_module("ICONTEST");
        Session::TearDown();
    }
    void put_word(WORD w)
    {
        m_data.push_back(static_cast<BYTE>(w));
        m_data.push_back(static_cast<BYTE>(w >> 8));
    }
    std::vector<BYTE> m_data;
    win16::ResourceEntry m_entry {};
    win16::ResourceTable m_table {};
};

HICON g_loaded[3];

int loading_main(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    g_loaded[0] = LoadIcon(hInstance, "picture");
    // The same resource spelled in its own case; the task must get the first handle again, not a
    // second icon.
    g_loaded[1] = LoadIcon(hInstance, "PICTURE");
    g_loaded[2] = LoadIcon(hInstance, "missing");
    HDC hdc = GetDC(0);
    DrawIcon(hdc, 0, 0, g_loaded[0]);
    ReleaseDC(0, hdc);
    return 0;
}

TEST_F(Icons, AModuleIconLoadsByNameIgnoringCaseAndDrawsThroughItsMask)
{
    HDC hdc = GetDC(0);
    // A known white background shows which half was drawn: (3, 3) turns red and (28, 3) stays
    // white.
    RECT all { 0, 0, 64, 48 };
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(0, hdc);
    start("ICONS", loading_main);
    win16::user::run_until_settled();
    EXPECT_NE(g_loaded[0], 0);
    EXPECT_EQ(g_loaded[1], g_loaded[0]);
    EXPECT_EQ(g_loaded[2], 0);
    EXPECT_EQ(pixel(3, 3), 0xFF0000u);
    EXPECT_EQ(pixel(28, 3), 0xFFFFFFu);
    // The task has ended and taken its icon with it.
    hdc = GetDC(0);
    EXPECT_FALSE(DrawIcon(hdc, 0, 0, g_loaded[0]));
    ReleaseDC(0, hdc);
}

HICON g_system[5];

int system_main(HINSTANCE, HINSTANCE, LPSTR, int)
{
    LPCSTR ids[] = { IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK };
    for (int i = 0; i < 5; ++i)
        g_system[i] = LoadIcon(0, ids[i]);
    return 0;
}

TEST_F(Icons, SystemIconsAreDistinctPicturesThatOutliveTheTaskThatLoadedThem)
{
    start("SYSICONS", system_main);
    win16::user::run_until_settled();
    // Five icons placed 40 pixels apart fill exactly 200 columns.
    win16::user::set_screen_size(200, 40);
    HDC hdc = GetDC(0);
    RECT all { 0, 0, 200, 40 };
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(g_system[i], 0);
        // The system icon ids run from 32512 to 32516 in the order system_main loads them, so a
        // load from outside the task must give the same handle.
        EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(32512 + i)), g_system[i]);
        EXPECT_TRUE(DrawIcon(hdc, i * 40, 0, g_system[i]));
    }
    ReleaseDC(0, hdc);
    // x and y count from the icon's own corner; row { 3, 16, 26 } is read at screen x 3 * 40 + 16
    // = 136.
    struct Row {
        int icon, x, y;
        std::uint32_t expected;
        char const* what;
    } rows[] = {
        { 0, 16, 7, 0x000080, "application caption" },
        { 0, 16, 20, 0xFFFFFF, "application window" },
        { 0, 0, 0, 0xFFFFFF, "application corner shows through" },
        { 1, 8, 16, 0xFF0000, "stop sign" },
        { 1, 16, 16, 0xFFFFFF, "stop sign's cross" },
        { 2, 6, 16, 0x0000FF, "question disc" },
        { 3, 16, 26, 0xFFFF00, "exclamation triangle" },
        { 3, 16, 15, 0x000000, "exclamation mark" },
        { 4, 16, 20, 0xFFFFFF, "information stem" },
        { 4, 8, 16, 0x0000FF, "information disc" },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(pixel(r.icon * 40 + r.x, r.y), r.expected);
    }
}

}
