// Text output: TextOut, ExtTextOut, DrawText and the measuring calls. Strings are bytes in
// the session's code page; each character (one or two bytes) is decoded with iconv and
// drawn from the realised font, falling back to Unifont for characters the face lacks.
#include "win16/gdi/dc.h"
#include "win16/gdi/display.h"
#include "win16/gdi/font_engine.h"
#include "win16/kernel/code_page.h"
#include "win16/kernel/code_page_convert.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

using namespace win16::gdi;

namespace {

// One decoded character together with the bytes it came from. The split keeps both because glyphs
// are looked up by code point while callers' spacing arrays are indexed by byte.
struct Character {
    char32_t code_point;
    // Byte index into the string that was split. It stays with the character when DrawText moves
    // it, so it need not match the character's place in the vector.
    int offset;
    int length;
};

// Refills `out`, keeping its capacity for callers that reuse a buffer. Lengths add up to the byte
// count: 'A' followed by a lead and trail byte gives offsets 0 and 1 with lengths 1 and 2.
void split_characters(std::string_view bytes, std::vector<Character>& out)
{
    out.clear();
    out.reserve(bytes.size());
    int cp = win16::session_code_page();
    size_t i = 0;
    while (i < bytes.size()) {
        // ASCII is itself in every code page the session runs and never leads a pair; it
        // needs no converter, which keeps a repaint of a short label cheap.
        if (auto b = static_cast<unsigned char>(bytes[i]); b < 0x80) {
            out.push_back({ b, static_cast<int>(i), 1 });
            ++i;
            continue;
        }
        // A lead byte at the very end of the string has no partner, so it is taken as a single
        // byte instead of reading past the end.
        size_t n
            = (win16::is_lead_byte(cp, static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) ? 2 : 1;
        auto decoded = win16::decode_code_page(cp, bytes.substr(i, n));
        // Bytes that decode to nothing still yield one replacement character, so the offsets of
        // later characters stay right.
        out.push_back(
            { decoded.empty() ? U'\xFFFD' : decoded.front(), static_cast<int>(i), static_cast<int>(n) });
        i += n;
    }
}

std::vector<Character> split_characters(std::string_view bytes)
{
    std::vector<Character> out;
    split_characters(bytes, out);
    return out;
}

// Falls back to the system font when the DC's handle finds no font object. The result can still be
// null, so callers test it before measuring or drawing.
FontInstance const* selected_font(DeviceContext const& dc)
{
    auto o = find_object(dc.font, ObjectKind::Font);
    if (!o)
        o = find_object(stock_object(SYSTEM_FONT), ObjectKind::Font);
    return o ? realise_font(o->font.logfont) : nullptr;
}

int text_width(FontInstance const& font, std::span<Character const> chars, int const* dx = nullptr)
{
    int w = 0;
    for (auto const& c : chars) {
        if (dx) {
            // `dx` holds one advance per byte, so a two-byte character takes the sum of its two
            // entries: offset 2 with dx {7, 7, 6, 6} advances 12.
            for (int k = 0; k < c.length; ++k)
                w += dx[c.offset + k];
        } else {
            w += font.glyph(c.code_point).advance;
        }
    }
    return w;
}

// Inks a glyph with its top-left at device (gx, gy), clipped to each clip rectangle in turn
// by masking its rows rather than by a test per pixel.
void blit_glyph(DeviceContext& dc, Glyph const& g, int gx, int gy, std::uint32_t ink)
{
    auto& surface = *dc.surface;
    // Bounding by the surface first keeps the row and column indexes below valid even when a clip
    // rectangle reaches outside it.
    int const top = std::max(gy, 0), bottom = std::min(gy + g.height, surface.height());
    int const left = std::max(gx, 0), right = std::min(gx + g.width, surface.width());
    if (top >= bottom || left >= right)
        return;
    for (auto const& r : dc.clip) {
        int const y0 = std::max(top, r.top), y1 = std::min(bottom, r.bottom);
        int const x0 = std::max(left, r.left), x1 = std::min(right, r.right);
        if (y0 >= y1 || x0 >= x1)
            continue;
        if (!g.row_bits.empty()) {
            // Columns x0 - gx up to x1 - gx of the glyph, x1 - x0 being 1 to 64.
            int const from = x0 - gx, count = x1 - x0;
            // A 64-bit shift by 64 is undefined, hence the separate full mask. With gx 10, x0 12
            // and x1 15, `from` is 2 and `count` 3, so the mask is binary 11100.
            std::uint64_t const keep = (count == 64 ? ~std::uint64_t { 0 } : (std::uint64_t { 1 } << count) - 1)
                << from;
            for (int y = y0; y < y1; ++y) {
                std::uint64_t bits = g.row_bits[static_cast<size_t>(y - gy)] & keep;
                auto* out = surface.row(y);
                // Bit 0 is the glyph's leftmost column. Each pass inks the lowest set bit and then
                // clears it, so blank columns cost nothing.
                while (bits) {
                    out[gx + __builtin_ctzll(bits)] = ink;
                    bits &= bits - 1;
                }
            }
            continue;
        }
        for (int y = y0; y < y1; ++y) {
            // Without packed rows, the glyph has one entry per pixel, `width` entries to a row,
            // and nonzero means ink.
            auto const* bits = g.ink.data() + static_cast<size_t>(y - gy) * static_cast<size_t>(g.width);
            auto* out = surface.row(y);
            for (int x = x0; x < x1; ++x) {
                if (bits[x - gx])
                    out[x] = ink;
            }
        }
    }
}

// Draws characters with the cell's top-left at device (x, y); returns the advance used.
// `underline_from`/`underline_to` (character indexes) get the font's underline, as the
// '&' prefix of DrawText asks.
int draw_characters(DeviceContext& dc, FontInstance const& font, std::span<Character const> chars, int x,
    int y, int const* dx, int underline_from = -1, int underline_to = -1)
{
    auto const& tm = font.metrics();
    auto ink = device_colour(dc.text_colour);
    int width = text_width(font, chars, dx);
    // The background of the whole run goes down before any glyph. Filling cell by cell would erase
    // the part of a glyph that overhangs into the next cell.
    if (dc.bk_mode == OPAQUE) {
        auto bk = device_colour(dc.bk_colour);
        for (int row = y; row < y + tm.tmHeight; ++row)
            dc.fill_span(row, x, x + width, bk);
    }
    // Glyphs hang from a common baseline: with y 20, an ascent of 13 and a glyph top of 10, the
    // bitmap starts at row 23.
    int baseline = y + tm.tmAscent;
    int pen = x;
    for (size_t i = 0; i < chars.size(); ++i) {
        auto const& g = font.glyph(chars[i].code_point);
        int advance = g.advance;
        if (dx) {
            advance = 0;
            for (int k = 0; k < chars[i].length; ++k)
                advance += dx[chars[i].offset + k];
        }
        blit_glyph(dc, g, pen + g.left, baseline - g.top, ink);
        // The underline range is half open, so the default of -1 to -1 matches no character.
        bool underline = tm.tmUnderlined
            || (static_cast<int>(i) >= underline_from && static_cast<int>(i) < underline_to);
        if (underline)
            dc.fill_span(baseline + font.underline_offset(), pen, pen + advance, ink);
        if (tm.tmStruckOut)
            dc.fill_span(baseline + font.strike_out_offset(), pen, pen + advance, ink);
        pen += advance;
    }
    return width;
}

// Runs `draw` with the DC's clip narrowed to a device rectangle, then puts the clip back.
// The narrowed list is swapped in and out of one buffer kept for the purpose (drawing text
// calls nothing that could come back here), so a label's repaint allocates nothing for it.
template <typename F> void clipped(DeviceContext& dc, RECT const& device_rect, F draw)
{
    static std::vector<RECT> narrowed;
    narrowed.clear();
    for (auto const& c : dc.clip) {
        auto i = intersect(c, device_rect);
        if (!is_empty(i))
            narrowed.push_back(i);
    }
    // After the first swap `narrowed` holds the DC's own clip, so `draw` must not touch that
    // buffer. The second swap hands the clip back. If nothing intersects, `draw` still runs, with
    // an empty clip list.
    dc.clip.swap(narrowed);
    draw();
    dc.clip.swap(narrowed);
}

// A negative count means the text ends at its NUL; otherwise the count is taken as given and no
// terminator is needed.
int length_of(LPCSTR text, int count) { return count < 0 ? static_cast<int>(std::strlen(text)) : count; }

// Shared body of TextOut and ExtTextOut. It measures first, since alignment needs the width, then
// fills the rectangle, draws, and finally moves the current position.
bool output_text(HDC hdc, int x, int y, UINT options, RECT const* rect, LPCSTR text, int count, int const* dx)
{
    auto dc = find_dc(hdc);
    // Null text with a count of 0 is accepted, so a caller can fill a rectangle without drawing
    // characters.
    if (!dc || (!text && count > 0))
        return false;
    auto font = selected_font(*dc);
    if (!font)
        return false;
    auto chars = split_characters(std::string_view(text ? text : "", text ? static_cast<size_t>(count) : 0));
    auto const& tm = font->metrics();
    int width = text_width(*font, chars, dx);
    bool update_cp = (dc->text_align & TA_UPDATECP) != 0;
    // With TA_UPDATECP the caller's x and y are ignored in favour of the DC's current position.
    if (update_cp) {
        x = dc->position.x;
        y = dc->position.y;
    }
    int left = x;
    // TA_CENTER includes the TA_RIGHT bit, so it doubles as the mask for the horizontal field.
    // With x 100 and width 41, right alignment starts at 59 and centring at 80.
    switch (dc->text_align & TA_CENTER) {
    case TA_RIGHT:
        left = x - width;
        break;
    case TA_CENTER:
        left = x - width / 2;
        break;
    default:
        break;
    }
    int top = y;
    // TA_BASELINE likewise covers the TA_BOTTOM bit and serves as the vertical mask. For y 50 and
    // an ascent of 13, baseline alignment puts the cell's top at 37.
    switch (dc->text_align & TA_BASELINE) {
    case TA_BASELINE:
        top = y - tm.tmAscent;
        break;
    case TA_BOTTOM:
        top = y - tm.tmHeight;
        break;
    default:
        break;
    }
    // This fill happens whatever the background mode is, and before the clip is narrowed for the
    // text.
    if (rect && (options & ETO_OPAQUE)) {
        RECT r { dc->device_x(rect->left), dc->device_y(rect->top), dc->device_x(rect->right),
            dc->device_y(rect->bottom) };
        auto bk = device_colour(dc->bk_colour);
        for (int row = r.top; row < r.bottom; ++row)
            dc->fill_span(row, r.left, r.right, bk);
    }
    auto draw = [&] {
        // An opaque rectangle already laid the background down.
        int mode = dc->bk_mode;
        if (rect && (options & ETO_OPAQUE))
            dc->bk_mode = TRANSPARENT;
        draw_characters(*dc, *font, chars, dc->device_x(left), dc->device_y(top), dx);
        dc->bk_mode = mode;
    };
    if (rect && (options & ETO_CLIPPED)) {
        RECT r { dc->device_x(rect->left), dc->device_y(rect->top), dc->device_x(rect->right),
            dc->device_y(rect->bottom) };
        clipped(*dc, r, draw);
    } else {
        draw();
    }
    // The position moves in the direction the text grew: right for left-aligned text, left for
    // right-aligned. Centred text leaves it alone, and y does not change.
    if (update_cp) {
        if ((dc->text_align & TA_CENTER) == TA_LEFT)
            dc->position.x = x + width;
        else if ((dc->text_align & TA_CENTER) == TA_RIGHT)
            dc->position.x = x - width;
    }
    return true;
}

// A line of DrawText: characters [begin, end) of the laid-out text.
struct Line {
    size_t begin = 0;
    size_t end = 0;
    // Index counted from `begin`, not from the start of the text; -1 when the line has no
    // underlined character.
    int underline = -1;
    // Filled in only after wrapping, when the line's range is final.
    int width = 0;
};

// Only the plain space counts; a tab does not offer a place to wrap.
bool is_break(Character const& c) { return c.code_point == U' '; }

}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count)
{
    // A negative count is refused here, since converting it to an unsigned length would give a
    // huge string.
    if (count < 0)
        return FALSE;
    return output_text(hdc, x, y, 0, nullptr, text, count, nullptr) ? TRUE : FALSE;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, RECT const* rect, LPCSTR text, UINT count, int const* dx)
{
    return output_text(hdc, x, y, options, rect, text, static_cast<int>(count), dx) ? TRUE : FALSE;
}

// Measures with the font's own advances. A count of 0 succeeds with width 0 and the full cell
// height; on failure `size` is left as it was.
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    auto dc = find_dc(hdc);
    if (!dc || !size || count < 0 || (!text && count > 0))
        return FALSE;
    auto font = selected_font(*dc);
    if (!font)
        return FALSE;
    auto chars = split_characters(std::string_view(text ? text : "", static_cast<size_t>(count)));
    size->cx = text_width(*font, chars);
    size->cy = font->metrics().tmHeight;
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count)
{
    SIZE size {};
    if (!GetTextExtentPoint(hdc, text, count, &size))
        return 0;
    // Width goes in the low word and height in the high word, each cut to 16 bits. A 100 by 16
    // extent returns 16 * 65536 + 100 = 1048676.
    return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC metrics)
{
    auto dc = find_dc(hdc);
    if (!dc || !metrics)
        return FALSE;
    auto font = selected_font(*dc);
    if (!font)
        return FALSE;
    *metrics = font->metrics();
    return TRUE;
}

int GetTextFace(HDC hdc, int size, LPSTR face)
{
    auto dc = find_dc(hdc);
    if (!dc)
        return 0;
    auto font = selected_font(*dc);
    if (!font)
        return 0;
    int n = static_cast<int>(std::strlen(font->face_name()));
    // A null buffer asks for the size needed, terminator included, whereas a copy returns the
    // length without it. A six-letter name gives 7 here, and 3 when copied into a buffer of 4.
    if (!face)
        return n + 1;
    if (size <= 0)
        return 0;
    int copied = std::min(n, size - 1);
    std::memcpy(face, font->face_name(), static_cast<size_t>(copied));
    face[copied] = '\0';
    return copied;
}

// Works in passes: decode, strip prefixes and split lines, wrap, measure, then draw. DT_CALCRECT
// stops after measuring, so a size query and the real drawing use the same layout. The return
// value is the height of all lines, or 0 on failure.
int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    auto dc = find_dc(hdc);
    if (!dc || !rect || !text)
        return 0;
    auto font = selected_font(*dc);
    if (!font)
        return 0;
    auto const& tm = font->metrics();
    // Buffers kept from call to call: DrawText calls nothing that could come back here, and
    // a label's repaint then allocates nothing.
    static std::vector<Character> chars;
    static std::vector<Line> lines, wrapped;
    split_characters(std::string_view(text, static_cast<size_t>(length_of(text, count))), chars);
    int line_height = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    // At least 1, because tab positions are found by dividing by this width.
    int tab_width = 8 * std::max(1, tm.tmAveCharWidth);
    int rect_width = rect->right - rect->left;

    // Lines first: '&' prefixes, hard breaks, then word breaks against the rectangle width.
    // What is left of the text is laid out in place at the front of `chars` (it only ever
    // shrinks), and each line is a range of it.
    lines.assign(1, Line {});
    // Next free slot at the front of `chars`. It never passes `i`, so writing there cannot
    // overwrite a character still to be read. `lines` already holds one empty line, which makes
    // `lines.back()` valid and gives empty text the height of one line.
    size_t laid = 0;
    bool prefix = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        auto c = chars[i];
        // A first '&' is dropped and marks the next character; a second one straight after it is
        // kept as a literal. "&File" becomes "File" with index 0 underlined, and "A&&B" becomes
        // "A&B" with no underline.
        if (!(format & DT_NOPREFIX) && c.code_point == U'&' && !prefix) {
            prefix = true;
            continue;
        }
        bool prefixed = prefix && c.code_point != U'&';
        prefix = false;
        // CR, LF and the pair CR LF each count as one break. With DT_SINGLELINE they stay in the
        // text as ordinary characters. A break at the end opens a further empty line, which adds
        // to the height.
        if (!(format & DT_SINGLELINE) && (c.code_point == U'\r' || c.code_point == U'\n')) {
            if (c.code_point == U'\r' && i + 1 < chars.size() && chars[i + 1].code_point == U'\n')
                ++i;
            lines.push_back({ laid, laid });
            continue;
        }
        auto& line = lines.back();
        // The first marked character of a line keeps the underline; later prefixes are removed
        // without effect.
        if (prefixed && line.underline < 0)
            line.underline = static_cast<int>(line.end - line.begin);
        chars[laid++] = c;
        line.end = laid;
    }
    chars.resize(laid);
    auto range = [&](size_t begin, size_t end) {
        return std::span<Character const>(chars.data() + begin, end - begin);
    };
    // Tab stops are counted from the start of the span, so a span must begin where its line
    // begins. With a tab width of 56, a tab at 60 moves to 112, and one at exactly 56 also moves
    // to 112.
    auto measure = [&](std::span<Character const> cs) {
        int w = 0;
        for (auto const& c : cs) {
            if (c.code_point == U'\t' && (format & DT_EXPANDTABS))
                w = (w / tab_width + 1) * tab_width;
            else
                w += font->glyph(c.code_point).advance;
        }
        return w;
    };
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        wrapped.clear();
        for (auto const& line : lines) {
            size_t const length = line.end - line.begin;
            size_t start = 0;
            while (true) {
                size_t const rest_begin = line.begin + start;
                auto rest = range(rest_begin, line.end);
                // The mark is rebased to the remaining text, and becomes -1 once it lies in a
                // piece already emitted.
                int const rest_underline
                    = line.underline >= static_cast<int>(start) ? line.underline - static_cast<int>(start) : -1;
                // The empty case keeps blank lines, whatever the rectangle's width.
                if (rest.empty() || measure(rest) <= rect_width) {
                    wrapped.push_back({ rest_begin, line.end, rest_underline });
                    break;
                }
                // The last break that still fits: after a space, or between two double-byte
                // characters; a word wider than the rectangle stays whole.
                size_t cut = 0, resume = 0;
                // `cut` is where this line ends and `resume` where the next begins; they differ by
                // the space being dropped. In "AB CD" the break at k 2 gives cut 2 and resume 3.
                // Starting at 1 keeps a cut from being empty, so each pass of the outer loop
                // advances.
                for (size_t k = 1; k < rest.size(); ++k) {
                    bool space = is_break(rest[k]);
                    bool dbcs = rest[k].length == 2 || rest[k - 1].length == 2;
                    if (!space && !dbcs)
                        continue;
                    if (measure(rest.first(k)) > rect_width)
                        break;
                    cut = k;
                    resume = space ? k + 1 : k;
                }
                // Nothing fits, so the line runs to the first space after its start, even though
                // it overflows the rectangle.
                if (cut == 0) {
                    for (size_t k = 1; k < rest.size(); ++k) {
                        if (is_break(rest[k])) {
                            cut = k;
                            resume = k + 1;
                            break;
                        }
                    }
                }
                // There is no space to break at either, so the remainder goes out as one overlong
                // line.
                if (cut == 0) {
                    wrapped.push_back({ rest_begin, line.end, rest_underline });
                    break;
                }
                int u = line.underline - static_cast<int>(start);
                wrapped.push_back({ rest_begin, rest_begin + cut, (u >= 0 && u < static_cast<int>(cut)) ? u : -1 });
                start += resume;
                // Further spaces at the break are swallowed, so the next line starts with a
                // visible character. If only spaces were left, no extra line is added.
                while (start < length && is_break(chars[line.begin + start]))
                    ++start;
                if (start >= length)
                    break;
            }
        }
        // Swapping keeps the storage of both buffers for the next call.
        lines.swap(wrapped);
    }
    int widest = 0;
    for (auto& line : lines) {
        line.width = measure(range(line.begin, line.end));
        widest = std::max(widest, line.width);
    }
    int height = static_cast<int>(lines.size()) * line_height;

    if (format & DT_CALCRECT) {
        // The left and top edges stay put. The right edge can end up beyond the one passed in when
        // a word was too wide to wrap.
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    int y = rect->top;
    // Vertical placement applies to single-line text only. With top 10, bottom 40 and a height of
    // 16, DT_VCENTER gives 10 + 15 - 8 = 17.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top) / 2 - tm.tmHeight / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - tm.tmHeight;
    }
    auto draw = [&] {
        int line_y = y;
        for (auto const& line : lines) {
            int x = rect->left;
            if (format & DT_CENTER)
                x = (rect->left + rect->right - line.width) / 2;
            else if (format & DT_RIGHT)
                x = rect->right - line.width;
            // Tabs become gaps up to the next stop; each run between them is drawn on its own.
            auto const cs = range(line.begin, line.end);
            // `pen` and `run_start` are offsets from the line's left edge; `run_first` is the
            // index of the first character not yet drawn.
            int pen = 0;
            int run_start = 0;
            size_t run_first = 0;
            auto flush = [&](size_t run_end, size_t next_index) {
                if (run_end > run_first) {
                    // The underline index is rebased to the run. If it lies before the run it
                    // turns negative and is dropped; if it lies beyond, it matches no character
                    // there and a later run picks it up.
                    int u = line.underline - static_cast<int>(run_first);
                    draw_characters(*dc, *font, cs.subspan(run_first, run_end - run_first),
                        dc->device_x(x + run_start), dc->device_y(line_y), nullptr, u >= 0 ? u : -1,
                        u >= 0 ? u + 1 : -1);
                }
                run_first = next_index;
            };
            for (size_t i = 0; i < cs.size(); ++i) {
                auto const& c = cs[i];
                if (c.code_point == U'\t' && (format & DT_EXPANDTABS)) {
                    flush(i, i + 1);
                    pen = (pen / tab_width + 1) * tab_width;
                    run_start = pen;
                    continue;
                }
                // Adds the same advances that draw_characters uses without `dx`, so the next tab
                // is reckoned from where the drawn run really ends.
                pen += font->glyph(c.code_point).advance;
            }
            // Draws what follows the last tab, or the whole line when it has none.
            flush(cs.size(), cs.size());
            line_y += line_height;
        }
    };
    if (format & DT_NOCLIP) {
        draw();
    } else {
        RECT r { dc->device_x(rect->left), dc->device_y(rect->top), dc->device_x(rect->right),
            dc->device_y(rect->bottom) };
        clipped(*dc, r, draw);
    }
    return height;
}
