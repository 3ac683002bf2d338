/*
 * Gives the host the session's framebuffer, PNG reading and writing, and the cursor's state by
 * forwarding to USER and GDI. Text drawing is done here: UTF-8 is decoded one code point at a time
 * and each glyph's ink is set pixel by pixel in a font shared with the height query.
 */
#include "win16/host/screen.h"

#include "win16/gdi/font_engine.h"
#include "win16/gdi/png_writer.h"
#include "win16/user/queue.h"
#include "win16/user/screen.h"
#include "win16/user/sysparams.h"

#include <cstring>

namespace win16::host {

Surface const& screen() { return user::screen(); }

bool write_png(Surface const& surface, std::string const& path, std::string& error, RECT const* area)
{
    return gdi::write_png(surface, path, error, area);
}

std::optional<Surface> read_png(std::string const& path, std::string& error) { return gdi::read_png(path, error); }

namespace {

    gdi::FontInstance const* host_font()
    {
        // Realised once on first use; a null result is kept too, so a failed attempt is not
        // repeated.
        static gdi::FontInstance const* font = [] {
            LOGFONT lf {};
            lf.lfHeight = 16;
            std::strncpy(lf.lfFaceName, "System", LF_FACESIZE - 1);
            return gdi::realise_font(lf);
        }();
        return font;
    }

    // The next code point of UTF-8 text; a broken sequence gives U+FFFD for its first byte.
    char32_t next_code_point(std::string_view s, size_t& i)
    {
        auto b = static_cast<unsigned char>(s[i++]);
        // The lead byte tells how many bytes follow. For C3 A9, more is 1, the mask 0x1F leaves 3,
        // and 3 << 6 | 0x29 gives U+00E9.
        int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        if (b >= 0x80 && more == 0)
            return U'\uFFFD';
        char32_t c = more == 0 ? b : b & (0x3F >> more);
        for (int k = 0; k < more; ++k) {
            if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
                return U'\uFFFD';
            c = c << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
        }
        return c;
    }

}

int draw_text(Surface& surface, int x, int y, std::string_view utf8, std::uint32_t rgb, bool measure_only)
{
    auto const* font = host_font();
    if (!font)
        return 0;
    // Glyphs are placed from the baseline, so the ascent turns the caller's top edge into one.
    int ascent = font->metrics().tmAscent;
    int pen = x;
    for (size_t i = 0; i < utf8.size();) {
        auto const& g = font->glyph(next_code_point(utf8, i));
        if (!measure_only)
            for (int r = 0; r < g.height; ++r)
                for (int c = 0; c < g.width; ++c)
                    if (g.ink[static_cast<size_t>(r * g.width + c)])
                        surface.set_pixel(pen + g.left + c, y + ascent - g.top + r, rgb);
        pen += g.advance;
    }
    return pen - x;
}

int text_height()
{
    auto const* font = host_font();
    // Without a font, falls back to the height host_font() asks for.
    return font ? font->metrics().tmHeight : 16;
}

POINT cursor_position() { return user::cursor_position(); }
bool wait_cursor_shown() { return user::is_wait_cursor(user::current_cursor()); }

}
