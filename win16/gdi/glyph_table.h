// A glyph table: the font files the sessions realise, with their global values, the
// characters each maps and, for each size realised, the pixels of every character the
// editions' code pages can ask for. The native build writes it from FreeType's renderings;
// the page draws its text from it, so both builds give the same pixels.
#pragma once

#include "win16/gdi/face_source.h"

#include <memory>
#include <string>
#include <vector>

namespace win16::gdi {

// Realises every font the sessions ask for, in each edition's code page (or those listed)
// and at both display dpis, through `from`, and writes what those fonts drew and can draw.
std::string make_glyph_table(FaceSource& from, std::vector<int> const& code_pages = { 1252, 950, 932 });

// A source that reads the table in `bytes`; null when they are not a glyph table, with
// `error` saying why.
std::unique_ptr<FaceSource> glyph_table_source(std::string bytes, std::string& error);

}
