// Icons compiled from a text picture: colours as COLORREFs and the see-through mask.
#include "fixture_module.h"

// Loads a compiled icon and samples single pixels of its colours and mask, then gives the parser
// damaged copies of the same data.
class IconImageTest : public FixtureModule { };

TEST_F(IconImageTest, PicturePixelsAndMaskReadBack)
{
    auto icon = win16::load_icon_image(FixtureInstance, "PowerSavingIcon");
    ASSERT_TRUE(icon);
    struct Row {
        int x, y;
        COLORREF colour;
        bool transparent;
    };
    // Pixels that show the screen through are expected to have colour 0 as well as their mask bit.
    Row const rows[] = {
        { 0, 0, RGB(255, 0, 0), false },
        { 1, 0, RGB(0, 0, 0), false },
        { 15, 17, RGB(0, 0, 0), false },
        { 16, 0, 0, true },
        { 30, 31, 0, true },
        { 31, 31, RGB(0, 255, 0), false },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.x);
        SCOPED_TRACE(row.y);
        EXPECT_EQ(icon->colour_at(row.x, row.y), row.colour);
        EXPECT_EQ(icon->transparent_at(row.x, row.y), row.transparent);
    }
}

TEST_F(IconImageTest, ShortOrMissizedIconDataIsRejected)
{
    auto const* entry = win16::find_module_resource("RcFixture", "PowerSavingIcon", 3);
    ASSERT_NE(entry, nullptr);
    // Four header bytes, 4096 bytes of colours at four a pixel and 128 bytes of mask at one bit a
    // pixel make 4228.
    EXPECT_EQ(entry->size, 4u + 32 * 32 * 4 + 32 * 4);
    EXPECT_FALSE(win16::parse_icon_image({ entry->data, entry->size - 1 }));
    std::vector<BYTE> wrong(entry->data, entry->data + entry->size);
    // The length stays right here, so the changed header alone must cause the rejection.
    wrong[0] = 16;
    EXPECT_FALSE(win16::parse_icon_image(wrong));
}
