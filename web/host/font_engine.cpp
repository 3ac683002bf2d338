// Fonts in the page. The native build renders Debian's font files with FreeType, which the
// page does not carry; until the page has a glyph table made from those renderings at build
// time, no font is realised and text is not drawn. GDI treats that as a missing font file.
// FIXME: read a glyph table that the native build writes from its own realised fonts.
#include "win16/gdi/font_engine.h"

namespace win16::gdi {

namespace {

    std::string const g_error = "the page has no font table yet: text is not drawn";

}

// No instance is ever made here; text drawing still names the call.
Glyph const& FontInstance::glyph(char32_t) const
{
    static Glyph const none;
    return none;
}

FontInstance const* realise_font(LOGFONT const&) { return nullptr; }

std::string const& font_error() { return g_error; }

}
