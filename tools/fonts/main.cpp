// q472_glyph_table OUT: writes the glyph table the page draws its text from, rendered with
// FreeType from Debian's font files exactly as the native build draws them.
#include "win16/gdi/glyph_table.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: q472_glyph_table OUT\n");
        return 2;
    }
    std::string table = win16::gdi::make_glyph_table(win16::gdi::default_face_source());
    if (!win16::gdi::font_error().empty()) {
        std::fprintf(stderr, "q472_glyph_table: %s\n", win16::gdi::font_error().c_str());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(table.data(), static_cast<std::streamsize>(table.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "q472_glyph_table: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
