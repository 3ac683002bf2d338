// Fonts in the page. The native build renders Debian's font files with FreeType, which the
// page does not carry; until the page has a glyph table made from those renderings at build
// time, no font is realised and text is not drawn. GDI treats that as a missing font file.
// FIXME: read a glyph table that the native build writes from its own realised fonts.
#include "win16/gdi/font_engine.h"

namespace win16::gdi {

namespace {

    std::string const g_error = "the page has no font table yet: text is not drawn";

}

FontInstance::FontInstance(FaceFile& face, FaceFile* fallback, int pixels_per_em, bool embolden,
    LOGFONT const& logfont, char const* face_name)
    : m_face(face)
    , m_fallback(fallback)
    , m_pixels_per_em(pixels_per_em)
    , m_embolden(embolden)
    , m_face_name(face_name ? face_name : "")
{
    (void)logfont;
}

Glyph FontInstance::render(FaceFile&, char32_t) const { return {}; }

Glyph const& FontInstance::glyph(char32_t code_point) const
{
    auto it = m_glyphs.find(code_point);
    if (it == m_glyphs.end())
        it = m_glyphs.emplace(code_point, render(m_face, code_point)).first;
    return it->second;
}

FontInstance const* realise_font(LOGFONT const&) { return nullptr; }

std::string const& font_error() { return g_error; }

}
