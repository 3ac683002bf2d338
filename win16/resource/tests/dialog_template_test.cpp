// Dialog templates compiled from the fixture scripts, read back through the template parser
// and as raw Win16 bytes.
#include "fixture_module.h"

#include "fixtures/ids.h"

using win16::DialogTemplate;

// Compares compiled dialogs at two levels: as fields given back by the template parser, and as the
// exact bytes stored in the module. The parsed tests go through the instance handle and the
// loader; the byte tests fetch the table entry by module name and resource type 5, a dialog. The
// last test hands shortened copies of one entry's range straight to the parser. FixtureModule must
// have registered the module first, which its SetUp does for each test.
class DialogTemplateTest : public FixtureModule { };

TEST_F(DialogTemplateTest, HeaderCarriesStyleRectangleMenuClassCaptionAndFont)
{
    auto t = win16::load_dialog_template(FixtureInstance, "FullDlg");
    ASSERT_TRUE(t);
    // DS_SETFONT belongs to the expected style, because it is the bit that tells a reader that the
    // point size and face name follow the caption.
    EXPECT_EQ(t->style, DWORD(WS_POPUP | WS_VISIBLE | WS_BORDER | DS_MODALFRAME | WS_CAPTION | DS_SETFONT));
    EXPECT_EQ(t->x, 22);
    EXPECT_EQ(t->y, 17);
    EXPECT_EQ(t->cx, 230);
    EXPECT_EQ(t->cy, 140);
    EXPECT_EQ(t->menu.name, "PowerSavingMenu");
    EXPECT_FALSE(t->menu.ordinal);
    EXPECT_EQ(t->class_name, "FixtureClass");
    EXPECT_EQ(t->caption, "Caf\xE9");
    EXPECT_EQ(t->point_size, 8);
    EXPECT_EQ(t->face_name, "Tms Rmn");
}

TEST_F(DialogTemplateTest, EveryControlStatementGivesItsClassTextIdStyleAndRectangle)
{
    constexpr DWORD Base = WS_CHILD | WS_VISIBLE;
    struct Row {
        char const* cls;
        char const* text;
        WORD id;
        DWORD style;
        int x, y, cx, cy;
    };
    // Rows stand in the order of the items in the template, as they are matched by index. An id of
    // 0xFFFF is -1 in 16 bits. The SS_ICON row carries the icon's name in its text field and has a
    // size of 0 by 0.
    Row const rows[] = {
        { "STATIC", "", 0xFFFF, Base | SS_BLACKFRAME, 5, 25, 220, 110 },
        { "BUTTON", "640x480", 101, Base | BS_RADIOBUTTON | WS_TABSTOP, 13, 45, 45, 8 },
        { "PercentClass", "", 213, Base | WS_BORDER, 15, 85, 140, 10 },
        { "STATIC", "Resolution:", 0xFFFF, Base | SS_LEFT | WS_GROUP, 10, 30, 40, 10 },
        { "STATIC", "Right", 0xFFFF, Base | SS_RIGHT | WS_GROUP, 1, 2, 3, 4 },
        { "STATIC", "Centre", 0xFFFF, Base | SS_CENTER, 1, 2, 3, 4 },
        { "BUTTON", "&Cancel", IDC_CANCEL, Base | BS_PUSHBUTTON | WS_TABSTOP, 45, 114, 30, 14 },
        { "BUTTON", "&OK", IDC_OK, Base | BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 114, 30, 14 },
        { "BUTTON", "Check", 1, Base | BS_CHECKBOX | WS_TABSTOP, 1, 2, 3, 4 },
        { "BUTTON", "Turbo", IDC_TURBO, Base | BS_AUTOCHECKBOX | WS_TABSTOP, 120, 117, 50, 10 },
        { "BUTTON", "Radio", 2, Base | BS_RADIOBUTTON, 1, 2, 3, 4 },
        { "BUTTON", "Windows 3.1 (U.S.)", 240, Base | BS_AUTORADIOBUTTON | WS_TABSTOP, 20, 65, 130, 10 },
        { "BUTTON", "Stand-by", 0xFFFF, Base | BS_GROUPBOX, 2, 0, 100, 32 },
        { "EDIT", "", IDC_SOURCE, Base | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 15, 45, 140, 12 },
        { "COMBOBOX", "", 130, Base | CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 170, 92,
            45, 40 },
        { "LISTBOX", "", 3, Base | LBS_NOTIFY | WS_BORDER, 1, 2, 3, 4 },
        { "SCROLLBAR", "", 101, Base | SBS_HORZ, 35, 11, 48, 8 },
        { "STATIC", "PowerSavingIcon", 0xFFFF, Base | SS_ICON, 8, 9, 0, 0 },
    };
    auto t = win16::load_dialog_template(FixtureInstance, "FULLDLG");
    ASSERT_TRUE(t);
    // The extra item is the icon given by number, checked after the loop. The count has to be
    // asserted, since the loop indexes items without a bound of its own.
    ASSERT_EQ(t->items.size(), std::size(rows) + 1);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        auto const& item = t->items[i];
        EXPECT_EQ(item.class_name, rows[i].cls);
        EXPECT_EQ(item.text.name, rows[i].text);
        EXPECT_FALSE(item.text.ordinal);
        EXPECT_EQ(item.id, rows[i].id);
        EXPECT_EQ(item.style, rows[i].style);
        EXPECT_EQ(item.x, rows[i].x);
        EXPECT_EQ(item.y, rows[i].y);
        EXPECT_EQ(item.cx, rows[i].cx);
        EXPECT_EQ(item.cy, rows[i].cy);
        EXPECT_TRUE(item.creation_data.empty());
    }
    auto const& numbered_icon = t->items.back();
    // An icon named by number comes back as an ordinal with no name, so it does not fit the rows,
    // which compare text.
    ASSERT_TRUE(numbered_icon.text.ordinal);
    EXPECT_EQ(*numbered_icon.text.ordinal, 5);
    EXPECT_EQ(numbered_icon.cx, 18);
    EXPECT_EQ(numbered_icon.cy, 20);
}

TEST_F(DialogTemplateTest, DialogWithoutStyleOrFontGetsPopupBorderSysMenuAndNoFontFields)
{
    // The style bytes are low byte first and read 0x80880000, which is WS_POPUP, WS_BORDER and
    // WS_SYSMENU together.
    auto const* entry = win16::find_module_resource("RcFixture", MAKEINTRESOURCE(ID_NUMBERED_DIALOG), 5);
    ASSERT_NE(entry, nullptr);
    // style, count, x, y, cx, cy, no menu, no class, empty caption, then the one item.
    std::vector<BYTE> const expected_header
        = { 0x00, 0x00, 0x88, 0x80, 1, 0, 0, 5, 0, 170, 0, 125, 0, 0, 0, 0 };
    ASSERT_GE(entry->size, expected_header.size());
    EXPECT_EQ(std::vector<BYTE>(entry->data, entry->data + expected_header.size()), expected_header);
    // The item's style reads 0x50020000: WS_CHILD, WS_VISIBLE and WS_GROUP. The last two zeros end
    // the text and give an empty creation data length.
    std::vector<BYTE> const expected_item = { 0, 0, 0, 0, 10, 0, 8, 0, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x50,
        0x82, 'P', 'l', 'a', 'i', 'n', 0, 0 };
    // The range runs to the end of the entry, so a stray byte after the item fails too.
    EXPECT_EQ(
        std::vector<BYTE>(entry->data + expected_header.size(), entry->data + entry->size), expected_item);
}

TEST_F(DialogTemplateTest, DamagedTemplatesParseToNothingAtEveryCut)
{
    auto const* entry = win16::find_module_resource("RcFixture", "FullDlg", 5);
    ASSERT_NE(entry, nullptr);
    // The whole template must parse first; otherwise the loop would also pass with a parser that
    // rejects everything.
    ASSERT_TRUE(win16::parse_dialog_template({ entry->data, entry->size }));
    for (DWORD cut = 0; cut < entry->size; ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(win16::parse_dialog_template({ entry->data, cut }));
    }
}
