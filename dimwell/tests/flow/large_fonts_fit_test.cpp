// With small and large fonts, English and Chinese, the power saver's caption, menu bar and
// countdown hold their whole text: a band too low for the system font clips its glyphs,
// which leaves ink on the band's first or last row; text that fits keeps a clear row.
#include "testsupport/built_tool.h"
#include "win16/host/screen.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace q472_testing;
using win16::host::Surface;

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t CaptionBlue = 0x000080;

struct Band {
    int top = -1, bottom = -1; // rows inside the band, inclusive
    int left = 0, right = 0; // columns, exclusive right
};

// Whether any pixel of row `y` between `left` and `right` has `colour`.
bool row_has(Surface const& s, int y, int left, int right, std::uint32_t colour)
{
    for (int x = left; x < right; ++x)
        if ((s.pixel(x, y) & 0xFFFFFF) == colour)
            return true;
    return false;
}

struct Case {
    char const* edition;
    bool large;
    // SM_CYCAPTION: the system font's cell and four; a Chinese cell also holds Unifont's
    // 16-pixel ideographs.
    int caption;
};

class LargeFontsFit : public ToolFixture, public testing::WithParamInterface<Case> {
protected:
    LargeFontsFit()
        : ToolFixture(Start::NoMachine)
    {
    }

    // The session in the chosen mode: the S3 driver at 256 colours with its dpi, as the mode
    // utility leaves SYSTEM.INI after a large-font setup.
    void use_dpi(int dpi)
    {
        fs::path ini = machine() / "C" / "WINDOWS" / "SYSTEM.INI";
        std::ifstream in(ini, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        auto at = text.find("display.drv=vga.drv");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 19, "display.drv=norr.drv");
        text += "\r\n[DISPLAY]\r\nscreen-size=640\r\ncolor-format=8\r\ndpi=" + std::to_string(dpi) + "\r\n";
        std::ofstream(ini, std::ios::binary) << text;
    }
};

TEST_P(LargeFontsFit, NoGlyphOfTheCaptionMenuBarOrCountdownIsCut)
{
    Case c = GetParam();
    ASSERT_EQ(q472(std::string("new --edition ") + c.edition).status, 0);
    std::string chinese = std::string(c.edition) == "zh" ? "click 242\n" : "";
    fs::path script = write_script(chinese + "click 203\nanswer ok\nwait idle\n");
    ASSERT_EQ(q472("install --script '" + script.string() + "'").status, 0);
    if (c.large)
        use_dpi(120);
    fs::path shot = m_dir / "shot.png";
    auto r = q472("dimwell --headless --log --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find(c.large ? "256 60 Hz" : "16 60 Hz"), std::string::npos) << r.out;
    std::string error;
    auto png = win16::host::read_png(shot.string(), error);
    ASSERT_TRUE(png) << error;
    Surface const& s = *png;

    // The power saver's window sits at the top left. Its caption is the blue band below
    // the top border; its width runs to the first black column after the title.
    int col = 40;
    Band caption;
    for (int y = 0; y < 60; ++y) {
        if ((s.pixel(col, y) & 0xFFFFFF) == CaptionBlue) {
            if (caption.top < 0)
                caption.top = y;
            caption.bottom = y;
        } else if (caption.top >= 0) {
            break;
        }
    }
    ASSERT_GE(caption.top, 0) << "no active caption at the top left";
    caption.left = col;
    while (caption.left > 0 && (s.pixel(caption.left - 1, caption.top) & 0xFFFFFF) == CaptionBlue)
        --caption.left;
    caption.right = col;
    while (caption.right < s.width() && (s.pixel(caption.right, caption.top) & 0xFFFFFF) == CaptionBlue)
        ++caption.right;
    int caption_rows = caption.bottom - caption.top + 1;
    EXPECT_EQ(caption_rows + 2, c.caption) << "SM_CYCAPTION follows the system font";
    EXPECT_TRUE(row_has(s, (caption.top + caption.bottom) / 2, caption.left, caption.right, White))
        << "the caption shows its title";
    EXPECT_FALSE(row_has(s, caption.top, caption.left, caption.right, White)) << "title cut at the top";
    EXPECT_FALSE(row_has(s, caption.bottom, caption.left, caption.right, White)) << "title cut at the bottom";

    // The menu bar: the white rows between the caption's black line and the bar's own,
    // measured at its right end, past the items.
    Band bar { caption.bottom + 2, caption.bottom + 2, caption.left, caption.right };
    while (bar.bottom + 1 < s.height() && (s.pixel(caption.right - 2, bar.bottom + 1) & 0xFFFFFF) == White)
        ++bar.bottom;
    EXPECT_GT(bar.bottom - bar.top, 10);
    bool bar_text = false;
    for (int y = bar.top; y <= bar.bottom; ++y)
        bar_text = bar_text || row_has(s, y, bar.left, bar.right, Black);
    EXPECT_TRUE(bar_text) << "the menu bar shows its items";
    EXPECT_FALSE(row_has(s, bar.top, bar.left, bar.right, Black)) << "menu item cut at the top";
    EXPECT_FALSE(row_has(s, bar.bottom, bar.left, bar.right, Black)) << "menu item cut at the bottom";

    // The countdown: the first black-framed box of the client area, white inside.
    int frame_top = -1, frame_bottom = -1, frame_left = -1, frame_right = -1;
    for (int y = bar.bottom + 2; y < bar.bottom + 60 && frame_bottom < 0; ++y) {
        int run = 0;
        for (int x = bar.left; x < bar.right; ++x) {
            run = (s.pixel(x, y) & 0xFFFFFF) == Black ? run + 1 : 0;
            if (run == 40) {
                if (frame_top < 0) {
                    frame_top = y;
                    frame_right = x;
                    while (frame_right < bar.right && (s.pixel(frame_right, y) & 0xFFFFFF) == Black)
                        ++frame_right;
                    frame_left = frame_right - 1;
                    while (frame_left > bar.left && (s.pixel(frame_left - 1, y) & 0xFFFFFF) == Black)
                        --frame_left;
                } else if (y > frame_top + 1) {
                    frame_bottom = y;
                }
                break;
            }
        }
    }
    ASSERT_GT(frame_bottom, frame_top) << "no countdown box";
    Band count { frame_top + 1, frame_bottom - 1, frame_left + 1, frame_right - 1 };
    int ink_top = -1, ink_bottom = -1;
    for (int y = count.top; y <= count.bottom; ++y) {
        if (row_has(s, y, count.left, count.right, Black)) {
            ink_top = ink_top < 0 ? y : ink_top;
            ink_bottom = y;
        }
    }
    ASSERT_GE(ink_top, 0) << "the countdown shows its time";
    EXPECT_FALSE(row_has(s, count.top, count.left, count.right, Black)) << "countdown cut at the top";
    // The program's field is 16 rows inside; the digits stand on the baseline, so with
    // large fonts they reach its last row. Whole, they are as high as the font draws them.
    EXPECT_EQ(ink_bottom - ink_top + 1, c.large ? 13 : 10) << "countdown digits cut";
}

INSTANTIATE_TEST_SUITE_P(EditionsAndFontSizes, LargeFontsFit,
    testing::Values(
        Case { "us", false, 20 }, Case { "us", true, 25 }, Case { "zh", false, 21 }, Case { "zh", true, 25 }),
    [](auto const& info) {
        return std::string(info.param.edition) + (info.param.large ? "_large" : "_small");
    });

}
