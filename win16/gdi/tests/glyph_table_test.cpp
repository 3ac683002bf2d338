// The page's glyph table against FreeType: the same requests must give the same metrics and
// the same pixels, in each edition's code page and at both dpis, so the two builds cannot
// drift apart. Also what a damaged table does.
#include "win16/gdi/dc.h"
#include "win16/gdi/display.h"
#include "win16/gdi/glyph_table.h"
#include "win16/gdi/surface.h"
#include "win16/kernel/code_page.h"
#include "win16/kernel/code_page_convert.h"
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace win16::gdi;

namespace {

// Renders the same text with the default face source and with one read from a glyph table, then
// compares metrics, extent and pixels. Each call of draw has its own surface, DC and font and
// returns its findings by value, so two results can be held side by side. The face source, session
// code page and display configuration are global settings that the tests change before they draw,
// and the fixture's TearDown puts them back. The table and its source are built once for a suite
// and shared by its tests.
constexpr int Width = 360;
constexpr int Height = 40;

struct Drawn {
    TEXTMETRIC metrics {};
    int extent = 0;
    std::vector<std::uint32_t> pixels;
};

struct Request {
    char const* face;
    int height;
    int weight;
    BYTE italic;
    BYTE char_set;
    BYTE pitch_and_family;
};

// Draws `text` (bytes in the session's code page) in the font `r` asks for.
Drawn draw(Request const& r, std::string const& text)
{
    // Filled with white by hand, since inked takes every pixel other than 0xFFFFFF for ink and the
    // pixel vectors are compared whole.
    Surface surface(Width, Height);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x)
            surface.set_pixel(x, y, 0xFFFFFF);
    }
    HDC hdc = open_dc(DcTarget { &surface, { 0, 0 }, { RECT { 0, 0, Width, Height } } });
    HFONT font = CreateFont(r.height, 0, 0, 0, r.weight, r.italic, 0, 0, r.char_set, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, r.pitch_and_family, r.face);
    HGDIOBJ old = SelectObject(hdc, font);
    Drawn d;
    GetTextMetrics(hdc, &d.metrics);
    // The packed result has the width in its low word and the height in its high word; only the
    // width is kept.
    d.extent = LOWORD(GetTextExtent(hdc, text.c_str(), static_cast<int>(text.size())));
    TextOut(hdc, 2, 2, text.c_str(), static_cast<int>(text.size()));
    // The old font goes back first, because a font that is still selected into a DC cannot be
    // deleted.
    SelectObject(hdc, old);
    DeleteObject(font);
    close_dc(hdc);
    // Stored row by row, so pixel (x, y) is element y * 360 + x.
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x)
            d.pixels.push_back(surface.pixel(x, y));
    }
    return d;
}

int inked(Drawn const& d)
{
    int n = 0;
    for (auto p : d.pixels)
        n += p != 0xFFFFFF ? 1 : 0;
    return n;
}

// The whole table takes a second or two to render; the cases that do not compare the
// double-byte editions take the 1252 part only.
class GlyphTable : public ::testing::Test {
protected:
    // GlyphTableEditions is an alias of this class, so this function runs once for each of the two
    // suite names and the second run builds its table afresh. The name "GlyphTableEditions"
    // contains "Editions" and gets the whole table; "GlyphTable" does not and gets code page 1252
    // alone. A test that needs another code page therefore has to be in the Editions suite.
    static void SetUpTestSuite()
    {
        bool whole
            = std::strstr(::testing::UnitTest::GetInstance()->current_test_suite()->name(), "Editions");
        s_table = new std::string(whole ? make_glyph_table(default_face_source())
                                        : make_glyph_table(default_face_source(), { 1252 }));
        std::string error;
        // The raw pointer owns the source from here on, and TearDownTestSuite deletes it.
        s_source = glyph_table_source(*s_table, error).release();
        ASSERT_NE(s_source, nullptr) << error;
    }
    static void TearDownTestSuite()
    {
        // Takes the source out of use before it is deleted, so that no global setting still refers
        // to it. The source then goes before the table text it was made from, the reverse of the
        // order in which they were built.
        use_face_source(nullptr);
        delete s_source;
        delete s_table;
    }
    // Runs after a failed assertion too, which is why the global settings are put back here and
    // not at the end of each test.
    void TearDown() override
    {
        use_face_source(nullptr);
        win16::set_session_code_page(1252);
        set_display_config({});
    }

    static std::string* s_table;
    static FaceSource* s_source;
};

std::string* GlyphTable::s_table = nullptr;
FaceSource* GlyphTable::s_source = nullptr;

using GlyphTableEditions = GlyphTable;

}

// Covers 3 editions, 2 dpis and 11 requests, so 66 cases, each drawn once from either source.
TEST_F(GlyphTableEditions, DrawsWhatFreeTypeDrawsInEveryEditionAndDpi)
{
    // The fonts the platform and the programs ask for: stock objects, dialog template fonts,
    // title lines, message box icons, icon titles.
    Request const requests[] = {
        { "System", 0, FW_NORMAL, 0, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS },
        { "Terminal", 0, FW_NORMAL, 0, OEM_CHARSET, FIXED_PITCH | FF_MODERN },
        { "Courier", 0, FW_NORMAL, 0, ANSI_CHARSET, FIXED_PITCH | FF_MODERN },
        { "Fixedsys", 0, FW_NORMAL, 0, ANSI_CHARSET, FIXED_PITCH | FF_MODERN },
        { "Helv", -11, FW_BOLD, 0, DEFAULT_CHARSET, DEFAULT_PITCH },
        { "Helv", -13, FW_NORMAL, 0, DEFAULT_CHARSET, DEFAULT_PITCH },
        { "Tms Rmn", -11, FW_BOLD, 0, DEFAULT_CHARSET, DEFAULT_PITCH },
        { "Tms Rmn", -13, FW_NORMAL, 0, DEFAULT_CHARSET, DEFAULT_PITCH },
        { "MS Sans Serif", -11, FW_NORMAL, 0, ANSI_CHARSET, 0 },
        { "Times New Roman", 24, 700, 0, ANSI_CHARSET, DEFAULT_PITCH },
        { "Times New Roman", -24, FW_BOLD, 0, ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN },
    };
    struct Edition {
        int code_page;
        char const* utf8;
    };
    Edition const editions[] = {
        { 1252, "Vistrel Q472 Setup: Größe 1024x768, 75 Hz \xE2\x82\xAC" },
        { 950, "Vistrel Q472 \xE7\xB3\xBB\xE7\xB5\xB1\xE8\xA8\xAD\xE5\xAE\x9A OK" },
        { 932, "\xE3\x83\x87\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF \xEF\xBD\xB1\xEF\xBD\xB2 A:" },
    };
    for (auto const& e : editions) {
        // The session's code page and the page the text is converted to must be the same, because
        // draw hands over bare bytes and GDI reads them by the session's page.
        win16::set_session_code_page(e.code_page);
        std::string text = win16::utf8_to_code_page(e.code_page, e.utf8);
        for (int dpi : { 96, 120 }) {
            set_display_config({ Width, Height, 32, dpi });
            for (auto const& r : requests) {
                SCOPED_TRACE(::testing::Message() << r.face << " " << r.height << " weight " << r.weight
                                                  << ", code page " << e.code_page << ", " << dpi << " dpi");
                // Needed on each turn, since the turn before leaves the table's source in use.
                use_face_source(nullptr);
                Drawn native = draw(r, text);
                use_face_source(s_source);
                Drawn table = draw(r, text);
                // Two blank drawings would be equal, so without this check a font that draws
                // nothing would pass.
                EXPECT_GT(inked(native), 0);
                EXPECT_EQ(table.metrics.tmHeight, native.metrics.tmHeight);
                EXPECT_EQ(table.metrics.tmAscent, native.metrics.tmAscent);
                EXPECT_EQ(table.metrics.tmInternalLeading, native.metrics.tmInternalLeading);
                EXPECT_EQ(table.metrics.tmExternalLeading, native.metrics.tmExternalLeading);
                EXPECT_EQ(table.metrics.tmAveCharWidth, native.metrics.tmAveCharWidth);
                EXPECT_EQ(table.metrics.tmMaxCharWidth, native.metrics.tmMaxCharWidth);
                EXPECT_EQ(table.metrics.tmPitchAndFamily, native.metrics.tmPitchAndFamily);
                EXPECT_EQ(table.extent, native.extent);
                // Each vector has 360 * 40 = 14400 elements, so a mismatch reports the two ink
                // counts and not the pixels.
                EXPECT_TRUE(table.pixels == native.pixels)
                    << inked(table) << " inked pixels from the table, " << inked(native) << " from FreeType";
            }
        }
    }
}

TEST_F(GlyphTable, ASizeItLacksIsDrawnAtTheNearestOneNotLeftBlank)
{
    // Liberation Serif bold is in the table at 22 and 24 pixels only.
    Request const r { "Times New Roman", -23, FW_BOLD, 0, ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN };
    set_display_config({ Width, Height, 32, 96 });
    use_face_source(s_source);
    Drawn table = draw(r, "Setup");
    EXPECT_GT(inked(table), 0);
    use_face_source(nullptr);
    // A height of 23 is as far from 22 as from 24, so both neighbours are drawn with FreeType and
    // the table may match either one; the test does not settle which way a tie goes.
    Drawn native
        = draw({ "Times New Roman", -22, FW_BOLD, 0, ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN }, "Setup");
    Drawn native24
        = draw({ "Times New Roman", -24, FW_BOLD, 0, ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN }, "Setup");
    EXPECT_TRUE(table.pixels == native.pixels || table.pixels == native24.pixels);
}

TEST_F(GlyphTable, ADamagedTableIsRefusedWithItsReason)
{
    // Text that is no table at all and a real table cut short are told apart by their messages.
    std::string error;
    EXPECT_EQ(glyph_table_source("not a table at all", error), nullptr);
    EXPECT_EQ(error, "not a glyph table");
    // The cuts fall near the start, in the middle and one byte before the end, so the loss of even
    // the last byte must be noticed.
    for (std::size_t cut : { std::size_t { 12 }, s_table->size() / 2, s_table->size() - 1 }) {
        SCOPED_TRACE(cut);
        // Emptied on each turn, or the message left by the previous cut could satisfy the check.
        error.clear();
        EXPECT_EQ(glyph_table_source(s_table->substr(0, cut), error), nullptr);
        EXPECT_EQ(error, "the glyph table is truncated or damaged");
    }
}

TEST_F(GlyphTable, AFileNotInTheTableIsAMissingFontWithAMessage)
{
    // Asks the source directly first, which shows that the null font further down comes from a
    // file the table does not hold.
    auto file = s_source->open("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    EXPECT_EQ(file, nullptr);
    use_face_source(s_source);
    set_display_config({ Width, Height, 32, 96 });
    LOGFONT lf {};
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Arial");
    EXPECT_EQ(realise_font(lf), nullptr);
    // The request names Arial, but the message has to name the font file that was looked for in
    // its place.
    EXPECT_NE(font_error().find("LiberationSans-Regular.ttf"), std::string::npos) << font_error();
}
