// Text: font heights as Windows maps them (raster faces to their nearest strike), the
// system font's bold proportional face, DrawText placement, prefixes, word breaks, stable
// TrueType pixels and double-byte text through Unifont.
#include "gdi_test_support.h"
#include "win16/kernel/code_page.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace win16::gdi;
using win16::gdi::testing::SmallScreen;

using TextTest = SmallScreen;

namespace {

// Measures and draws text on the small screen and judges it by metrics, extents and pixels. Many
// expected values are not fixed numbers but the result of another call that has to agree, such as
// GetTextExtent for the box DrawText reports, or an unclipped drawing for a clipped one. Tests
// that select no font rely on the system font a DC starts with, whose cells are 16 high at 96 dpi.
// A font from make_font belongs to the test, which has to select the old one again before deleting
// it.
HFONT make_font(int height, int weight, char const* face)
{
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

}

TEST_F(TextTest, FontHeightsFollowTheWindowsMapping)
{
    struct Row {
        char const* face;
        int height;
        // What a raster face gives: its strike nearest to the height asked for.
        int given;
    };
    // Helv at 13 and MS Sans Serif at -13 have no strike of that size and are given the one of 14;
    // the TrueType faces get the height asked for.
    Row const rows[] = {
        { "Times New Roman", 24, 24 },
        { "Times New Roman", -24, -24 },
        { "Tms Rmn", -11, -11 },
        { "Helv", 12, 12 },
        { "Helv", 13, 14 },
        { "MS Sans Serif", -11, -11 },
        { "MS Sans Serif", -13, -14 },
        { "Arial", 16, 16 },
        { "Courier New", -13, -13 },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.face << " " << row.height);
        HFONT font = make_font(row.height, FW_NORMAL, row.face);
        HGDIOBJ old = SelectObject(m_hdc, font);
        TEXTMETRIC tm {};
        ASSERT_TRUE(GetTextMetrics(m_hdc, &tm));
        // A positive height means the whole cell, a negative one the characters without the
        // internal leading. The sign of the expected value picks the metric: for -14, tmHeight
        // less tmInternalLeading has to be 14.
        if (row.given > 0)
            EXPECT_EQ(tm.tmHeight, row.given);
        else
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -row.given);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        // One call packs width and height into a DWORD and the other fills a SIZE; both must
        // measure the same.
        DWORD extent = GetTextExtent(m_hdc, "Hello", 5);
        SIZE size {};
        ASSERT_TRUE(GetTextExtentPoint(m_hdc, "Hello", 5, &size));
        EXPECT_EQ(LOWORD(extent), size.cx);
        EXPECT_EQ(HIWORD(extent), tm.tmHeight);
        SelectObject(m_hdc, old);
        EXPECT_TRUE(DeleteObject(font));
    }
}

TEST_F(TextTest, SystemFontIsABoldProportionalBitmapFaceSixteenHighOrTwentyOneWithLargeFonts)
{
    TEXTMETRIC tm {};
    ASSERT_TRUE(GetTextMetrics(m_hdc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent, 13);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    // Variable pitch, and not TrueType.
    EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_FIXED_PITCH | 4), TMPF_FIXED_PITCH);
    // The pitch bit checked above is set for variable pitch in spite of its name. The widths have
    // to bear it out: with a fixed pitch, "il" would be as wide as "WM".
    EXPECT_LT(LOWORD(GetTextExtent(m_hdc, "il", 2)), LOWORD(GetTextExtent(m_hdc, "WM", 2)) / 2);
    EXPECT_EQ(LOWORD(GetTextExtent(m_hdc, "Setup", 5)), 41);
    // Heavy strokes: the ink of "l" is two pixels wide.
    SetBkMode(m_hdc, TRANSPARENT);
    TextOut(m_hdc, 0, 0, "l", 1);
    auto ink = lit_box();
    EXPECT_EQ(ink.right - ink.left, 2);
    char face[LF_FACESIZE] = {};
    // The result is the number of characters copied, without the terminating zero: 6 for "System".
    EXPECT_EQ(GetTextFace(m_hdc, sizeof face, face), 6);
    EXPECT_STREQ(face, "System");
    // The DC stays open and no font is selected again, so the system font already in it has to
    // follow the new dpi by itself.
    set_display_config({ Width, Height, 32, 120 });
    ASSERT_TRUE(GetTextMetrics(m_hdc, &tm));
    EXPECT_EQ(tm.tmHeight, 21);
    EXPECT_EQ(tm.tmAscent, 16);
}

TEST_F(TextTest, DrawTextCentresItsTextInsideTheBand)
{
    struct Row {
        RECT band;
        char const* text;
    };
    Row const rows[] = {
        { { 0, 0, 64, 48 }, "Ab" },
        { { 10, 12, 54, 42 }, "Q4" },
        { { 0, 20, 64, 40 }, "x" },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        clear(0xFFFFFF);
        // DrawText takes a rectangle it may write to and the rows are const, so it gets a copy.
        RECT band = row.band;
        int height = DrawText(m_hdc, row.text, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EXPECT_EQ(height, 16);
        DWORD extent = GetTextExtent(m_hdc, row.text, static_cast<int>(std::strlen(row.text)));
        // Works out the cell DrawText should choose, with 8 as half of its height of 16. The band
        // from y 12 to 42 puts the top at 12 + 15 - 8 = 19.
        int cell_left = (row.band.left + row.band.right - LOWORD(extent)) / 2;
        int cell_top = row.band.top + (row.band.bottom - row.band.top) / 2 - 8;
        auto ink = lit_box();
        EXPECT_GE(ink.left, cell_left);
        EXPECT_LE(ink.right, cell_left + LOWORD(extent));
        EXPECT_GE(ink.top, cell_top);
        EXPECT_LE(ink.bottom, cell_top + 16);
        // The ink sits in the middle of the band within a pixel or two of bearing.
        EXPECT_LE(std::abs((ink.left + ink.right) - (row.band.left + row.band.right)), 3);
        // The sum of two edges is twice their middle, so a limit of 6 allows the ink to be 3
        // pixels off centre. It is wider than the limit across because a cell also has rows for
        // accents and descenders that these letters leave empty.
        EXPECT_LE(std::abs((ink.top + ink.bottom) - (row.band.top + row.band.bottom)), 6);
        // OPAQUE text lays the background colour over its whole cell and nothing else.
        EXPECT_EQ(count(0x000000) + count(0xFFFFFF), Width * Height);
    }
}

TEST_F(TextTest, DrawTextPlacesAndMeasuresLines)
{
    struct Row {
        UINT format;
        char const* text;
        // The lines it is drawn as, prefixes taken out.
        std::vector<char const*> lines;
    };
    // System font cells are 16 high; the rectangle is 40 pixels wide.
    Row const rows[] = {
        { DT_SINGLELINE, "one two three", { "one two three" } },
        { DT_WORDBREAK, "one two three", { "one", "two", "three" } },
        { DT_WORDBREAK, "on tw", { "on tw" } },
        { DT_WORDBREAK, "averyverylongword", { "averyverylongword" } },
        { 0, "a\r\nbb\ncc c", { "a", "bb", "cc c" } },
        { DT_NOPREFIX, "&Ok", { "&Ok" } },
        { 0, "&Ok", { "Ok" } },
        { 0, "A&&B", { "A&B" } },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.text);
        // The widest line sets the width of the box, measured on the text as drawn, without its
        // prefix marks.
        int width = 0;
        for (auto const* line : row.lines)
            width = std::max<int>(width, LOWORD(GetTextExtent(m_hdc, line, static_cast<int>(std::strlen(line)))));
        int height = 16 * static_cast<int>(row.lines.size());
        // Set anew for each row, because DT_CALCRECT changes it: right and bottom move to fit the
        // text while left and top stay. Three lines need 48 pixels, so the bottom becomes 52, past
        // the 40 it started with.
        RECT r { 4, 4, 44, 40 };
        EXPECT_EQ(DrawText(m_hdc, row.text, -1, &r, row.format | DT_CALCRECT), height);
        EXPECT_EQ(r.left, 4);
        EXPECT_EQ(r.top, 4);
        EXPECT_EQ(r.bottom, 4 + height);
        EXPECT_EQ(r.right, 4 + width);
    }
    // With DT_CALCRECT the text is only measured, so the surface must still be white after all the
    // rows.
    EXPECT_EQ(count(0xFFFFFF), Width * Height);
}

TEST_F(TextTest, PrefixUnderlinesTheNextCharacter)
{
    SetBkMode(m_hdc, TRANSPARENT);
    RECT r { 0, 0, 64, 16 };
    DrawText(m_hdc, "&Ok", -1, &r, DT_LEFT | DT_SINGLELINE);
    TEXTMETRIC tm {};
    GetTextMetrics(m_hdc, &tm);
    // The system font's ascent is 13 here, so the underline is looked for in row 14, clear of the
    // ink of both letters.
    int row = tm.tmAscent + 1;
    int o = LOWORD(GetTextExtent(m_hdc, "O", 1));
    int ok = LOWORD(GetTextExtent(m_hdc, "Ok", 2));
    // The underline runs the full advance width of the "O", not just its ink, and stops where the
    // "k" begins.
    for (int x = 0; x < o; ++x)
        EXPECT_EQ(m_surface.pixel(x, row), 0x000000u) << x;
    for (int x = o; x < ok; ++x)
        EXPECT_EQ(m_surface.pixel(x, row), 0xFFFFFFu) << x;
}

TEST_F(TextTest, TimesNewRomanBoldGivesStablePixels)
{
    HFONT font = make_font(24, FW_BOLD, "Times New Roman");
    HGDIOBJ old = SelectObject(m_hdc, font);
    SetTextColor(m_hdc, RGB(0, 0, 255));
    SetBkMode(m_hdc, TRANSPARENT);
    ASSERT_TRUE(TextOut(m_hdc, 2, 2, "Q4", 2));
    auto ink = lit_box();
    DWORD extent = GetTextExtent(m_hdc, "Q4", 2);
    EXPECT_EQ(HIWORD(extent), 24);
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.right, 2 + LOWORD(extent));
    EXPECT_GE(ink.top, 2);
    EXPECT_LE(ink.bottom, 2 + 24);
    // Unantialiased: only the text colour and the untouched background.
    EXPECT_EQ(count(0x0000FF) + count(0xFFFFFF), Width * Height);
    int blue = count(0x0000FF);
    EXPECT_GT(blue, 100);
    // The same outline, hinting and rasteriser always give these pixels.
    EXPECT_EQ(ink.left, 3);
    // The text was placed at y 2, so the five rows from 2 to 6 belong to the cell but carry no
    // ink.
    EXPECT_EQ(ink.top, 7);
    EXPECT_EQ(ink.right, 29);
    EXPECT_EQ(ink.bottom, 24);
    clear(0xFFFFFF);
    // Draws the same text through a fresh DC, given the same font, colour and mode, to show that
    // the pixels do not depend on which DC is used.
    HDC second = open_dc(DcTarget { &m_surface, { 0, 0 }, { RECT { 0, 0, Width, Height } } });
    SelectObject(second, font);
    SetTextColor(second, RGB(0, 0, 255));
    SetBkMode(second, TRANSPARENT);
    TextOut(second, 2, 2, "Q4", 2);
    EXPECT_EQ(count(0x0000FF), blue);
    // Both DCs have to let go of the font before it can be deleted: this one by closing, the
    // fixture's by taking the old font back.
    close_dc(second);
    SelectObject(m_hdc, old);
    EXPECT_TRUE(DeleteObject(font));
}

TEST_F(TextTest, Big5TextIsDrawnThroughUnifont)
{
    // SmallScreen does not put the code page back, so the test does it itself in its last line.
    // The page is what makes two bytes one character: the second, 0x72, would be the letter "r" on
    // its own.
    win16::set_session_code_page(950);
    // "字" in Big5 is a double-byte character as wide as two system-font cells.
    EXPECT_EQ(LOWORD(GetTextExtent(m_hdc, "\xA6\x72", 2)), 16);
    // The length counts bytes, not characters: one for the "A" and two for the pair.
    EXPECT_EQ(LOWORD(GetTextExtent(m_hdc, "A\xA6\x72", 3)), LOWORD(GetTextExtent(m_hdc, "A", 1)) + 16);
    SetBkMode(m_hdc, TRANSPARENT);
    TextOut(m_hdc, 0, 0, "\xA6\x72", 2);
    auto ink = lit_box();
    EXPECT_GT(count(0x000000), 20);
    EXPECT_GE(ink.left, 0);
    EXPECT_LE(ink.right, 16);
    // Ink wider than 8 pixels cannot come from a glyph of a single cell, half the width expected
    // here.
    EXPECT_GT(ink.right - ink.left, 8);

    // A TrueType face without the character borrows Unifont's glyph at its own size.
    clear(0xFFFFFF);
    HFONT serif = make_font(-16, FW_NORMAL, "Times New Roman");
    HGDIOBJ old = SelectObject(m_hdc, serif);
    EXPECT_EQ(LOWORD(GetTextExtent(m_hdc, "\xA6\x72", 2)), 16);
    TextOut(m_hdc, 0, 0, "\xA6\x72", 2);
    EXPECT_GT(count(0x000000), 20);
    SelectObject(m_hdc, old);
    DeleteObject(serif);
    win16::set_session_code_page(1252);
}

TEST_F(TextTest, TextAlignmentAndCurrentPosition)
{
    SetBkMode(m_hdc, TRANSPARENT);
    EXPECT_EQ(SetTextAlign(m_hdc, TA_RIGHT | TA_BOTTOM), static_cast<UINT>(TA_LEFT | TA_TOP));
    // With this alignment (40, 30) is the lower right corner of the text's cell, so the ink has to
    // end to the left of it and above it.
    TextOut(m_hdc, 40, 30, "ab", 2);
    auto ink = lit_box();
    EXPECT_LE(ink.right, 40);
    EXPECT_GE(ink.left, 24);
    EXPECT_LE(ink.bottom, 30);
    clear(0xFFFFFF);
    // This value also clears the right and bottom alignment, as left and top are the flags with
    // value 0.
    SetTextAlign(m_hdc, TA_UPDATECP);
    MoveTo(m_hdc, 5, 5);
    // Under TA_UPDATECP the coordinates passed here are ignored: the text starts at the current
    // position (5, 5) and moves it right by its own width, with y unchanged.
    TextOut(m_hdc, 0, 0, "abc", 3);
    EXPECT_EQ(GetCurrentPosition(m_hdc), MAKELONG(5 + LOWORD(GetTextExtent(m_hdc, "abc", 3)), 5));
    EXPECT_GE(lit_box().left, 5);
}

TEST_F(TextTest, ExtTextOutOpaqueRectangleAndClipping)
{
    SetBkColor(m_hdc, RGB(255, 0, 0));
    RECT r { 0, 0, 20, 10 };
    // The cells are 16 high and the rectangle only 10, so the text has to be cut. Its 20 * 10 =
    // 200 pixels end up either red from the background or black from the letters, with nothing
    // outside.
    ExtTextOut(m_hdc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWW", 6, nullptr);
    auto box = lit_box();
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 10);
    EXPECT_EQ(count(0xFF0000) + count(0x000000), 200);
}

TEST_F(TextTest, ClippedTextIsTheUnclippedTextCutToTheClip)
{
    struct Row {
        char const* face;
        int height;
        char const* text;
        int x, y;
    };
    // The system font, a bold TrueType face, a glyph wider than 64 pixels, and text that
    // starts off the surface's left and top edges.
    Row const rows[] = {
        { "System", 0, "0:4W&g", 1, 3 },
        { "Times New Roman", -30, "Wg", 2, 2 },
        { "Times New Roman", -80, "W", -3, -20 },
        { "Arial", -20, "MW", -7, -5 },
    };
    // Each entry is one clip made of several rectangles: two that meet at x 31, three that lie
    // apart, and a column and a row one pixel thick that cross at (9, 11).
    std::vector<std::vector<RECT>> const clips = {
        { { 0, 0, 31, 48 }, { 31, 0, 64, 48 } },
        { { 3, 5, 17, 30 }, { 20, 0, 41, 13 }, { 45, 20, 64, 48 } },
        { { 9, 0, 10, 48 }, { 0, 11, 64, 12 } },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.face << " " << row.height);
        // A height of 0 stands for the system font, which a DC already holds, so no font is made
        // and the lambda selects nothing.
        HFONT font = row.height ? make_font(row.height, FW_BOLD, row.face) : 0;
        // Both the fixture's DC and the clipped ones go through these same steps, which leaves the
        // clip as the only difference. The old font is selected again so that the font can be
        // deleted after the loop.
        auto draw = [&](HDC hdc) {
            HGDIOBJ old = font ? SelectObject(hdc, font) : HGDIOBJ { 0 };
            SetBkMode(hdc, TRANSPARENT);
            TextOut(hdc, row.x, row.y, row.text, static_cast<int>(std::strlen(row.text)));
            if (old)
                SelectObject(hdc, old);
        };
        clear(0xFFFFFF);
        draw(m_hdc);
        // Holds the unclipped drawing row by row: pixel (5, 2) is element 2 * 64 + 5 = 133.
        std::vector<std::uint32_t> whole;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x)
                whole.push_back(m_surface.pixel(x, y));
        }
        // Without enough ink in the unclipped drawing, the comparison could pass on white alone.
        ASSERT_GT(count(0x000000), 40);
        for (auto const& clip : clips) {
            clear(0xFFFFFF);
            HDC hdc = open_dc(DcTarget { &m_surface, { 0, 0 }, clip });
            draw(hdc);
            close_dc(hdc);
            for (int y = 0; y < Height; ++y) {
                for (int x = 0; x < Width; ++x) {
                    // Right and bottom are excluded, so in the first clip x 31 belongs to the
                    // second rectangle and not to the first.
                    bool inside = std::any_of(clip.begin(), clip.end(), [&](RECT const& r) {
                        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    });
                    // Inside the clip the pixel must equal the unclipped drawing, and outside it
                    // must still be white. This catches glyphs that shift at a clip edge as well
                    // as ink that spills over it.
                    ASSERT_EQ(m_surface.pixel(x, y), inside ? whole[static_cast<size_t>(y * Width + x)] : 0xFFFFFFu)
                        << "clip " << (&clip - clips.data()) << " at " << x << "," << y;
                }
            }
        }
        if (font)
            DeleteObject(font);
    }
}

TEST_F(TextTest, WordBreaksDrawAsTheSameTextBrokenByHand)
{
    struct Row {
        char const* wrapped;
        char const* by_hand;
    };
    // The rectangle is 40 pixels wide: a prefix and a tab after the break keep their places
    // within the line they land on.
    Row const rows[] = {
        { "one &two three", "one\n&two\nthree" },
        { "ab\tc de&f", "ab\tc\nde&f" },
        { "&a b&&c", "&a b&&c" },
    };
    // The third row is the same text twice: it fits on one line, so DT_WORDBREAK must not change
    // it.
    for (auto const& row : rows) {
        SCOPED_TRACE(row.wrapped);
        SetBkMode(m_hdc, TRANSPARENT);
        clear(0xFFFFFF);
        RECT r { 2, 1, 42, 48 };
        int wrapped_height = DrawText(m_hdc, row.wrapped, -1, &r, DT_WORDBREAK | DT_EXPANDTABS);
        // Keeps the first drawing, because the surface is cleared and used again for the second.
        std::vector<std::uint32_t> wrapped;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x)
                wrapped.push_back(m_surface.pixel(x, y));
        }
        EXPECT_GT(count(0x000000), 20);
        clear(0xFFFFFF);
        // Both drawings have to start from the same rectangle, so it is set again after the first
        // DrawText.
        r = { 2, 1, 42, 48 };
        // Without DT_WORDBREAK only the newlines in the text break it, so an equal height means
        // that DrawText found the same number of lines by itself.
        EXPECT_EQ(DrawText(m_hdc, row.by_hand, -1, &r, DT_EXPANDTABS), wrapped_height);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x)
                ASSERT_EQ(m_surface.pixel(x, y), wrapped[static_cast<size_t>(y * Width + x)]) << x << "," << y;
        }
    }
}
