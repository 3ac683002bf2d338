// GDI's font mapper over a face source (FreeType, or the page's glyph table). Faces are
// opened once; each realised size keeps its own glyph cache. The raster faces of Windows
// come from bitmap strikes, the TrueType ones from outlines. Escapement and lfWidth are
// not applied.
#include "win16/gdi/font_engine.h"
#include "win16/gdi/bitmap_faces.h"
#include "win16/gdi/display.h"
#include "win16/gdi/face_source.h"
#include "win16/kernel/code_page.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace win16::gdi {

enum class Family {
    Serif,
    Sans,
    Mono,
    Unifont,
    // Bitmap strikes.
    System,
    Helv,
    TmsRmn,
};

bool is_bitmap(Family f) { return f == Family::System || f == Family::Helv || f == Family::TmsRmn; }

namespace {

    constexpr char const* LiberationDir = "/usr/share/fonts/truetype/liberation/";
    constexpr char const* UnifontPath = "/usr/share/fonts/opentype/unifont/unifont.otf";

    struct OpenedFile {
        std::unique_ptr<FaceFile> file;
        bool failed = false;
    };

    FaceSource* g_source = nullptr;
    std::string g_error;
    std::map<std::string, OpenedFile> g_files;
    std::map<std::tuple<int, int, bool, bool, bool, int, int, std::string>, std::unique_ptr<FontInstance>>
        g_instances;

    std::string face_path(Family family, bool bold, bool italic)
    {
        if (family == Family::Unifont)
            return UnifontPath;
        static char const* const names[] = { "LiberationSerif", "LiberationSans", "LiberationMono" };
        static char const* const styles[] = { "Regular", "Italic", "Bold", "BoldItalic" };
        return std::string(LiberationDir) + names[static_cast<int>(family)] + "-"
            + styles[(bold ? 2 : 0) + (italic ? 1 : 0)] + ".ttf";
    }

    FaceSource& source() { return g_source ? *g_source : default_face_source(); }

    FaceFile* open_file(std::string const& path, char const* package, bool quiet = false)
    {
        auto& f = g_files[path];
        if (f.file)
            return f.file.get();
        if (f.failed)
            return nullptr;
        f.file = source().open(path);
        if (!f.file) {
            f.failed = true;
            if (!quiet) {
                g_error = source().missing(path, package);
                std::fprintf(stderr, "q472: %s\n", g_error.c_str());
            }
            return nullptr;
        }
        return f.file.get();
    }

    FaceFile* open_face(Family family, bool bold, bool italic)
    {
        if (family == Family::Unifont)
            bold = italic = false;
        return open_file(face_path(family, bold, italic),
            family == Family::Unifont ? "fonts-unifont" : "fonts-liberation");
    }

    // The height of a bitmap strike's cell, 0 when the file cannot be read.
    int strike_cell(std::string const& path)
    {
        FaceFile* f = open_file(path, BitmapFontPackages, true);
        if (!f || f->info.scalable)
            return 0;
        return static_cast<int>((f->info.size_ascender - f->info.size_descender) >> 6);
    }

    bool same_face(char const* a, char const* b)
    {
        for (; *a && *b; ++a, ++b) {
            char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
            char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
            if (x != y)
                return false;
        }
        return *a == *b;
    }

    struct FaceAlias {
        char const* name;
        Family family;
    };

    // Windows 3.1 substitutes the raster "Tms Rmn" and "Helv" for MS Serif and MS Sans Serif;
    // those and the system font are bitmap strikes, the TrueType names land on the
    // metric-compatible Liberation faces.
    constexpr FaceAlias Aliases[] = {
        { "Times New Roman", Family::Serif },
        { "Tms Rmn", Family::TmsRmn },
        { "MS Serif", Family::TmsRmn },
        { "Times", Family::Serif },
        { "Roman", Family::Serif },
        { "Helv", Family::Helv },
        { "MS Sans Serif", Family::Helv },
        { "Arial", Family::Sans },
        { "Helvetica", Family::Sans },
        { "Small Fonts", Family::Sans },
        { "Courier", Family::Mono },
        { "Courier New", Family::Mono },
        { "Modern", Family::Mono },
        { "System", Family::System },
        { "Fixedsys", Family::Unifont },
        { "Terminal", Family::Unifont },
    };

    Family family_for(LOGFONT const& lf, char const*& name)
    {
        for (auto const& a : Aliases) {
            if (same_face(lf.lfFaceName, a.name)) {
                name = a.name;
                return a.family;
            }
        }
        if (lf.lfCharSet == CHINESEBIG5_CHARSET || lf.lfCharSet == SHIFTJIS_CHARSET
            || lf.lfCharSet == HANGEUL_CHARSET) {
            name = "System";
            return Family::Unifont;
        }
        switch (lf.lfPitchAndFamily & 0xF0) {
        case FF_ROMAN:
            name = "Times New Roman";
            return Family::Serif;
        case FF_MODERN:
            name = "Courier New";
            return Family::Mono;
        case FF_SWISS:
            name = "Arial";
            return Family::Sans;
        default:
            break;
        }
        if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH) {
            name = "Courier New";
            return Family::Mono;
        }
        if (lf.lfFaceName[0] == '\0') {
            name = "System";
            return Family::System;
        }
        name = "Arial";
        return Family::Sans;
    }

    int scaled(long font_units, int ppem, int units_per_em)
    {
        return static_cast<int>(std::lround(static_cast<double>(font_units) * ppem / units_per_em));
    }

}

FontInstance::FontInstance(FaceFile& face, FaceFile* fallback, int pixels_per_em, int fallback_pixels_per_em,
    bool embolden, LOGFONT const& lf, char const* face_name)
    : m_face(face)
    , m_fallback(fallback)
    , m_pixels_per_em(pixels_per_em)
    , m_fallback_pixels_per_em(fallback_pixels_per_em)
    , m_embolden(embolden)
    , m_face_name(face_name)
{
    FaceInfo const& f = face.info;
    int upem = f.units_per_em ? f.units_per_em : 1000;
    long ascender = f.ascender, descender = -f.descender, line_gap = f.height - (f.ascender - f.descender);
    if (f.win_ascent) {
        ascender = f.win_ascent;
        descender = f.win_descent;
    }
    auto& tm = m_metrics;
    bool scalable = f.scalable;
    if (!scalable) {
        // A strike's cell is whole pixels as its designer drew it.
        tm.tmAscent = static_cast<int>(f.size_ascender >> 6);
        tm.tmDescent = static_cast<int>(-f.size_descender >> 6);
        int cp = session_code_page();
        if (m_fallback && m_face_name == "System" && (cp == 950 || cp == 932)) {
            // The system font of an East Asian edition also holds its ideographs, so its cell
            // is tall enough for the fallback face too.
            FaceInfo const& u = m_fallback->info;
            int uem = u.units_per_em ? u.units_per_em : 1000;
            tm.tmAscent = std::max<int>(tm.tmAscent, scaled(u.ascender, m_fallback_pixels_per_em, uem));
            tm.tmDescent = std::max<int>(tm.tmDescent, scaled(-u.descender, m_fallback_pixels_per_em, uem));
        }
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        line_gap = 0;
    } else if (lf.lfHeight > 0) {
        // A cell height asked for is the cell height given; the ascent takes its share.
        tm.tmHeight = lf.lfHeight;
        tm.tmAscent = static_cast<int>(
            std::lround(static_cast<double>(ascender) * lf.lfHeight / (ascender + descender)));
        tm.tmDescent = tm.tmHeight - tm.tmAscent;
    } else {
        tm.tmAscent = scaled(ascender, pixels_per_em, upem);
        tm.tmDescent = scaled(descender, pixels_per_em, upem);
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
    }
    tm.tmInternalLeading = tm.tmHeight > pixels_per_em ? tm.tmHeight - pixels_per_em : 0;
    tm.tmExternalLeading = line_gap > 0 && scalable ? scaled(line_gap, pixels_per_em, upem) : 0;
    tm.tmAveCharWidth = glyph(U'x').advance;
    tm.tmMaxCharWidth = std::max(glyph(U'W').advance, glyph(U'M').advance);
    if (f.fixed_width)
        tm.tmMaxCharWidth = tm.tmAveCharWidth;
    tm.tmWeight
        = (lf.lfWeight >= FW_SEMIBOLD || (m_face_name == "System" && !scalable)) ? FW_BOLD : FW_NORMAL;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x80;
    tm.tmBreakChar = 0x20;
    bool fixed = f.fixed_width && m_face_name != "System";
    // In TEXTMETRIC the low bit set means a variable pitch font; 4 marks TrueType.
    tm.tmPitchAndFamily
        = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | (scalable && m_face_name != "System" ? 4 : 0));
    tm.tmCharSet = lf.lfCharSet != DEFAULT_CHARSET ? lf.lfCharSet : ANSI_CHARSET;
    if (m_face_name == "System" && lf.lfCharSet == ANSI_CHARSET) {
        int cp = session_code_page();
        tm.tmCharSet = cp == 950 ? CHINESEBIG5_CHARSET : cp == 932 ? SHIFTJIS_CHARSET : ANSI_CHARSET;
    }
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = display_config().dpi;
    tm.tmDigitizedAspectY = display_config().dpi;
    m_underline_offset = scalable ? std::max(1, scaled(-f.underline_position, pixels_per_em, upem)) : 1;
    m_strike_out_offset = -std::max(1, (tm.tmAscent - tm.tmInternalLeading) / 3);
}

Glyph FontInstance::render(FaceFile& face, char32_t code_point) const
{
    Glyph g = face.render(&face == &m_face ? m_pixels_per_em : m_fallback_pixels_per_em, code_point);
    if (m_embolden && g.width > 0) {
        // Bold from a face without a bold design: overstrike one pixel to the right, as
        // Windows does for raster fonts, and widen the advance to match.
        Glyph b = g;
        b.width = g.width + 1;
        b.ink.assign(static_cast<size_t>(b.width) * static_cast<size_t>(b.height), 0);
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                if (!g.ink[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)])
                    continue;
                b.ink[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)] = 1;
                b.ink[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x) + 1] = 1;
            }
        }
        b.advance = g.advance + 1;
        return b;
    }
    return g;
}

namespace {

    void find_row_bits(Glyph& g)
    {
        g.row_bits.clear();
        if (g.width <= 0 || g.width > 64)
            return;
        g.row_bits.resize(static_cast<size_t>(std::max(g.height, 0)));
        for (int y = 0; y < g.height; ++y) {
            auto const* bits = g.ink.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width);
            std::uint64_t word = 0;
            for (int x = 0; x < g.width; ++x) {
                if (bits[x])
                    word |= std::uint64_t { 1 } << x;
            }
            g.row_bits[static_cast<size_t>(y)] = word;
        }
    }

}

Glyph const& FontInstance::find_glyph(char32_t code_point) const
{
    auto it = m_glyphs.find(code_point);
    if (it == m_glyphs.end()) {
        FaceFile* face = &m_face;
        if (!m_face.has_char(code_point) && m_fallback && m_fallback->has_char(code_point))
            face = m_fallback;
        Glyph g = render(*face, code_point);
        find_row_bits(g);
        it = m_glyphs.emplace(code_point, std::move(g)).first;
    }
    if (code_point < std::size(m_ascii))
        m_ascii[code_point] = &it->second;
    return it->second;
}

namespace {

    FontInstance const* realise_uncached(LOGFONT const& lf);

    // Drawing and metrics ask for the same few fonts over and over; mapping one takes strike
    // choices and path strings. The answer depends on the request, the dpi and the code page
    // only (faces are opened once, failures remembered), and realised fonts live until the
    // face source changes.
    struct Request {
        LOGFONT lf;
        int dpi;
        int code_page;
        bool operator==(Request const& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
    };
    struct RequestHash {
        size_t operator()(Request const& r) const
        {
            return std::hash<std::string_view> {}(
                std::string_view(reinterpret_cast<char const*>(&r), sizeof r));
        }
    };
    static_assert(
        sizeof(Request) == sizeof(LOGFONT) + 2 * sizeof(int), "a request has no padding to compare");
    std::unordered_map<Request, FontInstance const*, RequestHash> g_mapped;

    // A repaint asks for the control's font and, through the system metrics, for the system
    // font, again and again: the last few answers are compared whole before any hashing.
    struct Recent {
        Request key;
        FontInstance const* font = nullptr;
    };
    constexpr int RecentCount = 4;
    Recent g_recent[RecentCount];
    int g_recent_next = 0;

    void forget_recent()
    {
        for (auto& r : g_recent)
            r.font = nullptr;
        g_recent_next = 0;
    }

}

FontInstance const* realise_font(LOGFONT const& lf)
{
    Request key {};
    std::memcpy(&key.lf, &lf, offsetof(LOGFONT, lfFaceName));
    // The name up to its end only: what follows the terminator is not part of the request.
    std::memcpy(key.lf.lfFaceName, lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    key.dpi = display_config().dpi;
    key.code_page = session_code_page();
    for (auto const& r : g_recent) {
        if (r.font && r.key == key)
            return r.font;
    }
    FontInstance const* font = nullptr;
    if (auto it = g_mapped.find(key); it != g_mapped.end()) {
        font = it->second;
    } else {
        font = realise_uncached(lf);
        if (!font)
            return nullptr;
        g_mapped.emplace(key, font);
    }
    g_recent[g_recent_next] = { key, font };
    g_recent_next = (g_recent_next + 1) % RecentCount;
    return font;
}

namespace {

FontInstance const* realise_uncached(LOGFONT const& lf)
{
    char const* name = "System";
    Family family = family_for(lf, name);
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    bool italic = lf.lfItalic != 0;
    int dpi = display_config().dpi;
    FaceFile* face = nullptr;
    int ppem = 0;
    bool embolden = false;
    if (is_bitmap(family)) {
        BitmapFace which = family == Family::System ? BitmapFace::System
            : family == Family::Helv                ? BitmapFace::Helv
                                                    : BitmapFace::TmsRmn;
        int want = lf.lfHeight < 0 ? -lf.lfHeight
            : lf.lfHeight == 0     ? static_cast<int>(std::lround(8.0 * dpi / 72.0))
                                   : 0;
        Strike strike
            = choose_strike(which, bold, italic, dpi, want, lf.lfHeight > 0 ? lf.lfHeight : 0, strike_cell);
        face = open_file(strike.path, BitmapFontPackages);
        ppem = strike.pixels_per_em;
        embolden = face && strike.embolden;
        if (!face) {
            // Without the bitmap fonts the outline faces stand in, so text still shows.
            family = family == Family::System ? Family::Unifont
                : family == Family::Helv      ? Family::Sans
                                              : Family::Serif;
            ppem = 0;
        }
    }
    if (!face)
        face = open_face(family, bold, italic);
    if (!face)
        return nullptr;
    FaceFile* fallback = family == Family::Unifont ? nullptr : open_face(Family::Unifont, false, false);
    if (!ppem) {
        FaceInfo const& info = face->info;
        int upem = info.units_per_em ? info.units_per_em : 1000;
        long cell = info.ascender - info.descender;
        if (info.win_ascent)
            cell = info.win_ascent + info.win_descent;
        if (lf.lfHeight > 0) {
            // A positive height asks for the cell height, internal leading included.
            ppem = static_cast<int>(
                std::lround(static_cast<double>(lf.lfHeight) * upem / static_cast<double>(cell)));
        } else if (lf.lfHeight < 0) {
            ppem = -lf.lfHeight;
        } else if (family == Family::Unifont) {
            // The system font: 16 pixels at 96 dpi, 20 with large fonts.
            ppem = 16 * dpi / 96;
        } else {
            ppem = static_cast<int>(std::lround(8.0 * dpi / 72.0));
        }
    }
    ppem = std::clamp(ppem, 1, 512);
    // Ideographs and other characters the strike lacks keep Unifont's own 16-pixel bitmap
    // design beside the system font's Latin, with large fonts too: scaled up they would
    // be blurred outlines and push the baseline below what fixed-size fields can hold.
    int fallback_ppem = family == Family::System ? 16 : ppem;
    embolden = embolden || (family == Family::Unifont && bold);
    auto key
        = std::make_tuple(static_cast<int>(family), ppem * 1024 + std::max(0, std::min(lf.lfHeight, 1023)),
            bold, italic, embolden, static_cast<int>(lf.lfCharSet), dpi * 10000 + session_code_page(),
            std::string(name) + (lf.lfUnderline ? "u" : "") + (lf.lfStrikeOut ? "s" : ""));
    // The code page is part of the key: the system font of an East Asian edition has a
    // taller cell, and one process may run sessions of different editions.
    auto& slot = g_instances[key];
    if (!slot) {
        // Unifont's cell is its em square, so its cell height is the pixel size itself.
        LOGFONT effective = lf;
        if (family == Family::Unifont && effective.lfHeight <= 0)
            effective.lfHeight = ppem;
        slot
            = std::make_unique<FontInstance>(*face, fallback, ppem, fallback_ppem, embolden, effective, name);
    }
    return slot.get();
}

}

std::string const& font_error() { return g_error; }

namespace {

    unsigned g_generation = 0;

}

unsigned face_source_generation() { return g_generation; }

void use_face_source(FaceSource* source)
{
    ++g_generation;
    forget_recent();
    g_mapped.clear();
    g_instances.clear();
    g_files.clear();
    g_error.clear();
    g_source = source;
}

}
