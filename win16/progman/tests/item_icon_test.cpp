// The icon an item shows: the icon resource its icon file and index name when the file is a
// stub of a built-in module with icons, else Program Manager's own picture.
#include "progman_fixture.h"

#include "win16/kernel/module_stub.h"
#include "win16/resource/resource_table.h"

namespace progman_test {
namespace {

    // An icon resource in its binary form: the size, a COLORREF per pixel, then the mask
    // rows (set bits show the screen through).
    std::vector<BYTE> icon_data(COLORREF colour, bool right_half_clear)
    {
        std::vector<BYTE> out { 32, 0, 32, 0 };
        for (int i = 0; i < 32 * 32; ++i) {
            for (int b = 0; b < 4; ++b)
                out.push_back(static_cast<BYTE>((colour >> (8 * b)) & 0xFF));
        }
        for (int row = 0; row < 32; ++row) {
            for (int byte = 0; byte < 4; ++byte)
                out.push_back(right_half_clear && byte >= 2 ? 0xFF : 0x00);
        }
        return out;
    }

    std::vector<BYTE> const ModeIcon = icon_data(RGB(255, 0, 0), true);
    std::vector<BYTE> const SecondIcon = icon_data(RGB(255, 255, 0), false);
    std::vector<BYTE> const PowerIcon = icon_data(RGB(0, 255, 0), false);
    BYTE const NotAnIcon[] = { 1, 2, 3, 4 };

    win16::ResourceEntry const ModeEntries[] = {
        { 3, 0, "VQMODEICON", ModeIcon.data(), static_cast<DWORD>(ModeIcon.size()) },
        { 3, 0, "SECONDICON", SecondIcon.data(), static_cast<DWORD>(SecondIcon.size()) },
    };
    // Resources of other types do not count in the icon index.
    win16::ResourceEntry const PowerEntries[] = {
        { 5, 0, "SOMEDIALOG", NotAnIcon, sizeof NotAnIcon },
        { 3, 0, "POWERSAVINGICON", PowerIcon.data(), static_cast<DWORD>(PowerIcon.size()) },
    };

    // The registry keeps the tables themselves.
    win16::ResourceTable const ModeTable { ModeEntries, std::size(ModeEntries) };
    win16::ResourceTable const PowerTable { PowerEntries, std::size(PowerEntries) };

    std::string stub(char const* module)
    {
        auto bytes = win16::make_module_stub(module);
        return { bytes.begin(), bytes.end() };
    }

    class ItemIcons : public Progman {
    protected:
        void SetUp() override
        {
            Progman::SetUp();
            win16::register_resource_module("VQ472A", ModeTable);
            win16::register_resource_module("DIMWELL", PowerTable);
        }
        void TearDown() override
        {
            win16::user::end_all_tasks();
            win16::unregister_resource_module("VQ472A");
            win16::unregister_resource_module("DIMWELL");
            Progman::TearDown();
        }
    };

    TEST_F(ItemIcons, ItemsShowTheIconTheirIconFileAndIndexName)
    {
        m_dos.put("C/WINDOWS/SYSTEM/VQ472A.EXE", stub("VQ472A"));
        m_dos.put("C/WINDOWS/DIMWELL.EXE", stub("DIMWELL"));
        m_dos.put("C/WINDOWS/PLAIN.EXE", "MZ plain program");
        m_dos.put("C/WINDOWS/NOICONS.EXE", stub("NOICONS"));
        start_progman();
        // The installer's group, then items whose icon cannot come from a module.
        send_commands("[CreateGroup(Vistrel Q472 Utilities)][ShowGroup(Vistrel Q472 Utilities,1)]"
                      "[AddItem(C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP,Norrant Vistrel Q472 "
                      "Setup,C:\\WINDOWS\\SYSTEM\\VQ472A.EXE,0)]"
                      "[AddItem(DIMWELL.EXE,Norrant Vistrel Q472 Power Saver,DIMWELL.EXE,0)]"
                      "[AddItem(VQ472A.EXE,Second,C:\\WINDOWS\\SYSTEM\\VQ472A.EXE,1)]"
                      "[AddItem(VQ472A.EXE,Past the end,C:\\WINDOWS\\SYSTEM\\VQ472A.EXE,2)]"
                      "[AddItem(PLAIN.EXE,Plain,PLAIN.EXE,0)]"
                      "[AddItem(NOICONS.EXE,No icons,NOICONS.EXE,0)]"
                      "[AddItem(GONE.EXE,Gone,GONE.EXE,0)]");
        ASSERT_EQ(g_status, 0x8000);

        // Screen pixels as 0xRRGGBB.
        std::uint32_t const Red = 0xFF0000, White = 0xFFFFFF, Green = 0x00FF00, Yellow = 0xFFFF00,
                            Navy = 0x000080;
        // Three points of the 32 x 32 icon: left and right in its top band, left in its middle.
        struct Case {
            char const* title;
            std::uint32_t top_left, top_right, middle_left;
        } const cases[] = {
            // The clear half shows the group window's background.
            { "Norrant Vistrel Q472 Setup", Red, White, Red },
            { "Norrant Vistrel Q472 Power Saver", Green, Green, Green },
            { "Second", Yellow, Yellow, Yellow },
            // The built-in picture: a navy caption over a white body.
            { "Past the end", Navy, Navy, White },
            { "Plain", Navy, Navy, White },
            { "No icons", Navy, Navy, White },
            { "Gone", Navy, Navy, White },
        };
        auto& screen = win16::user::screen();
        auto pixel = [&](int x, int y) { return screen.pixel(x, y) & 0xFFFFFF; };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.title);
            auto centre = win16::progman::item_screen_point(c.title);
            ASSERT_TRUE(centre.has_value());
            int left = centre->x - 16, top = centre->y - 16;
            EXPECT_EQ(pixel(left + 8, top + 7), c.top_left);
            EXPECT_EQ(pixel(left + 24, top + 7), c.top_right);
            EXPECT_EQ(pixel(left + 8, top + 16), c.middle_left);
        }
    }

}
}
