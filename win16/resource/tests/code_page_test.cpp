// Texts of the Chinese and Japanese scripts and text tables arrive in Big5 and Shift-JIS,
// byte for byte as iconv's CP950 and CP932 give them.
#include "fixture_module.h"

#include "sample_texts.h"

#include <cstring>

// Checks converted texts from end to end: dialog, menu and string texts are loaded from the
// fixture module and compared as raw bytes, so no editor or terminal encoding plays a part. The
// class adds nothing to FixtureModule, which registers the module before each test and removes it
// after. The text table test is a plain TEST, since it reads compiled-in arrays and needs no
// module.
class CodePageTest : public FixtureModule { };

TEST_F(CodePageTest, ChineseDialogTextsAreBig5)
{
    auto t = win16::load_dialog_template(FixtureInstance, "CFullDlg");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->items.size(), 3u);
    EXPECT_EQ(bytes_of(t->items[0].text.name),
        (std::vector<BYTE> { 0xA8, 0x74, 0xB2, 0xCE, 0xB3, 0x5D, 0xA9, 0x77 }));
    EXPECT_EQ(bytes_of(t->items[1].text.name), (std::vector<BYTE> { 0xBD, 0x54, 0xA9, 0x77 }));
    EXPECT_EQ(bytes_of(t->items[2].text.name), (std::vector<BYTE> { 0xA8, 0xFA, 0xAE, 0xF8 }));
    EXPECT_EQ(t->face_name, "");
}

TEST_F(CodePageTest, ChineseMenuAndStringAreBig5)
{
    auto menu = win16::load_menu_template("RCFIXTURE", "CPowerSavingMenu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), 2u);
    EXPECT_EQ(bytes_of(menu->items[0].text), (std::vector<BYTE> { 0xB3, 0x5D, 0xA9, 0x77 }));
    EXPECT_EQ(bytes_of(menu->items[1].text), (std::vector<BYTE> { 0xBB, 0xA1, 0xA9, 0xFA }));
    char buffer[16];
    // Two double-byte characters and a colon make five; the terminator is not counted.
    ASSERT_EQ(LoadString(FixtureInstance, 48, buffer, sizeof buffer), 5);
    EXPECT_EQ(bytes_of(buffer), (std::vector<BYTE> { 0xBD, 0xC6, 0xBB, 0x73, ':' }));
}

TEST_F(CodePageTest, JapaneseLabelsAreShiftJis)
{
    auto t = win16::load_dialog_template(FixtureInstance, "JAskCopyDlg");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->items.size(), 2u);
    // In Shift-JIS the bytes A1 to DF are whole characters, so the five here are five characters,
    // while the next label takes two bytes for each.
    std::string expected_label = "Microsoft Windows 3.1 \xC3\xDE\xA8\xBD\xB8 #2";
    EXPECT_EQ(t->items[0].text.name, expected_label);
    EXPECT_EQ(bytes_of(t->items[1].text.name),
        (std::vector<BYTE> { 0x83, 0x66, 0x83, 0x42, 0x83, 0x58, 0x83, 0x4E }));
}

TEST(TextTable, TextsAreTerminatedBytesInTheirSectionsCodePage)
{
    struct Row {
        char const* name;
        char const* actual;
        std::size_t size;
        char const* expected;
    };
    // The sizes are taken here because the arrays decay to pointers inside Row.
    Row const rows[] = {
        { "MsgRestart", MsgRestart, sizeof MsgRestart, "Restart Windows now?" },
        { "DdeTemplate", DdeTemplate, sizeof DdeTemplate,
            "[AddItem(%s\\VQ472A.EXE SETUP,Setup,%s\\VQ472A.EXE,0)]" },
        { "Joined", Joined, sizeof Joined, "first second" },
        { "Latin", Latin, sizeof Latin, "Caf\xE9" },
        { "CCaptionSetup", CCaptionSetup, sizeof CCaptionSetup,
            "Vistrel Q472 \xA8\x74\xB2\xCE\xB3\x5D\xA9\x77" },
        { "CCopying", CCopying, sizeof CCopying, "\xBD\xC6\xBB\x73:" },
        { "JapaneseFontDiskLabel", JapaneseFontDiskLabel, sizeof JapaneseFontDiskLabel,
            "Microsoft Windows 3.1 \xC3\xDE\xA8\xBD\xB8 #2" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.size, std::strlen(row.expected) + 1);
        // Explicit lengths bring the terminating zero into the comparison: Latin compares five
        // bytes for four characters.
        EXPECT_EQ(
            std::string(row.actual, row.size), std::string(row.expected, std::strlen(row.expected) + 1));
    }
}
