// Menu templates compiled from the fixture scripts: item order, ids, flags and nesting.
#include "fixture_module.h"

using Item = win16::MenuItemTemplate;

// Checks menus both as stored bytes and as the parsed tree, then accelerator tables as bytes only.
// The parsed form differs from the stored one in a way the tests pin down: the end marker that
// closes each level in the data does not appear in the flags of the items read back.
class MenuTemplateTest : public FixtureModule { };

TEST_F(MenuTemplateTest, MenuBarIsStoredInWin16FormWithEndOnTheLastItem)
{
    auto const* entry = win16::find_module_resource("RcFixture", "PowerSavingMenu", 4);
    ASSERT_NE(entry, nullptr);
    // After the four header bytes each item is a flags word, an id word and a text ending in zero.
    // The second item is the last, so its flags hold MenuEnd, 0x80.
    std::vector<BYTE> const expected = { 0, 0, 0, 0, 0x00, 0x00, 200, 0, '&', 'D', 'e', 'l', 'a', 'y', 0,
        0x80, 0x00, 100, 0, '&', 'A', 'b', 'o', 'u', 't', 0 };
    EXPECT_EQ(std::vector<BYTE>(entry->data, entry->data + entry->size), expected);
}

TEST_F(MenuTemplateTest, PopupsSeparatorsAndOptionsReadBack)
{
    auto menu = win16::load_menu_template(FixtureInstance, "nestedmenu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 2u);
    auto const& file = menu->items[0];
    EXPECT_EQ(file.text, "&File");
    EXPECT_EQ(file.flags, Item::MenuPopup);
    ASSERT_EQ(file.items.size(), 4u);

    struct Row {
        char const* text;
        WORD id;
        WORD flags;
        bool separator;
    };
    // The separator is an item with no flags, id or text. "&More" also has id 0, since a pop-up
    // has none, but its MenuPopup flag rules it out.
    Row const rows[] = {
        { "&Open", 10, 0, false },
        { "", 0, 0, true },
        { "Gr&ayed", 11, Item::MenuGrayed, false },
        { "&More", 0, Item::MenuPopup, false },
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.items[i].text, rows[i].text);
        EXPECT_EQ(file.items[i].id, rows[i].id);
        EXPECT_EQ(file.items[i].flags, rows[i].flags);
        EXPECT_EQ(file.items[i].is_separator(), rows[i].separator);
    }
    ASSERT_EQ(file.items[3].items.size(), 1u);
    EXPECT_EQ(file.items[3].items[0].text, "Checked");
    EXPECT_EQ(file.items[3].items[0].flags, Item::MenuChecked);
    EXPECT_EQ(menu->items[1].text, "&Help");
    EXPECT_EQ(menu->items[1].id, 13);
    // This is the last item of the bar, yet its flags are MenuHelp alone, without MenuEnd.
    EXPECT_EQ(menu->items[1].flags, Item::MenuHelp);
}

TEST_F(MenuTemplateTest, TruncatedMenuParsesToNothing)
{
    auto const* entry = win16::find_module_resource("RcFixture", "NestedMenu", 4);
    ASSERT_NE(entry, nullptr);
    // Cuts start at 5 because the first four bytes are the header; from there on each cut ends
    // inside the items.
    for (DWORD cut = 5; cut < entry->size; ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(win16::parse_menu_template({ entry->data, cut }));
    }
}

// Reads the accelerator table straight from the module entry and compares it byte for byte.
class AcceleratorTableTest : public FixtureModule { };

TEST_F(AcceleratorTableTest, EntriesAreFlagKeyAndIdWithEndOnTheLast)
{
    auto const* entry = win16::find_module_resource("RcFixture", "FixtureKeys", 9);
    ASSERT_NE(entry, nullptr);
    // Each entry takes five bytes: flags, a key word and an id word, low byte first, so 0x2C, 1 is
    // id 300. The flags add up: 0x0F is VIRTKEY 1, NOINVERT 2, SHIFT 4 and CONTROL 8.
    std::vector<BYTE> const expected = {
        0x01, 0x76, 0, 200, 0, // F7, VIRTKEY
        0x11, 0x0D, 0, 100, 0, // Enter, VIRTKEY ALT
        0x0F, 0x73, 0, 0x2C, 1, // F4, VIRTKEY NOINVERT SHIFT CONTROL
        0x00, 'a', 0, 0x2D, 1, // a character
        0x00, 3, 0, 0x2E, 1, // ^C is the control character 3
        0x10, 'x', 0, 0x2F, 1, // ASCII ALT
        0x01, 'K', 0, 0x30, 1, // a letter as a virtual key
        0x80, 65, 0, 0x31, 1, // a number, the last entry
    };
    EXPECT_EQ(std::vector<BYTE>(entry->data, entry->data + entry->size), expected);
}
