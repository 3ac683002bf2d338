// Fonts as GDI realises them: a LOGFONT is matched to a Debian font file (X11 bitmap strikes
// for the system font, "Helv" and "Tms Rmn", Liberation for the TrueType faces, GNU Unifont
// for CJK text and what the others lack) and rendered unantialiased.
#pragma once

#include <win16/gdi.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace win16::gdi {

struct Glyph {
    int width = 0;
    int height = 0;
    // Pen position to the bitmap's left column, and rows from the top row down to the baseline.
    int left = 0;
    int top = 0;
    int advance = 0;
    // One byte per pixel, non-zero where the glyph is inked.
    std::vector<std::uint8_t> ink;
    // The same ink a row a word (bit x for column x) when the glyph is at most 64 pixels
    // wide, as drawing wants it: a row of thin strokes is a few bits to visit, not a dozen
    // bytes to test. Empty for wider glyphs.
    std::vector<std::uint64_t> row_bits;
};

struct FaceFile;

class FontInstance {
public:
    FontInstance(FaceFile& face, FaceFile* fallback, int pixels_per_em, int fallback_pixels_per_em,
        bool embolden, LOGFONT const& logfont, char const* face_name);
    TEXTMETRIC const& metrics() const { return m_metrics; }
    Glyph const& glyph(char32_t code_point) const
    {
        if (code_point < std::size(m_ascii) && m_ascii[code_point])
            return *m_ascii[code_point];
        return find_glyph(code_point);
    }
    char const* face_name() const { return m_face_name.c_str(); }
    int underline_offset() const { return m_underline_offset; }
    int strike_out_offset() const { return m_strike_out_offset; }

private:
    Glyph const& find_glyph(char32_t code_point) const;
    Glyph render(FaceFile& face, char32_t code_point) const;

    FaceFile& m_face;
    FaceFile* m_fallback;
    int m_pixels_per_em;
    int m_fallback_pixels_per_em;
    bool m_embolden;
    std::string m_face_name;
    TEXTMETRIC m_metrics {};
    int m_underline_offset = 1;
    int m_strike_out_offset = 0;
    mutable std::unordered_map<char32_t, Glyph> m_glyphs;
    // Most text is ASCII: its glyphs are found without hashing (the map's nodes stay put).
    mutable Glyph const* m_ascii[128] = {};
};

// Null when the font file is missing or unreadable; font_error() then says which file and
// which Debian package provides it.
FontInstance const* realise_font(LOGFONT const& logfont);
std::string const& font_error();
// Changes whenever the faces fonts are made from change (use_face_source), so that a value
// derived from a realised font can be kept until then.
unsigned face_source_generation();

}
