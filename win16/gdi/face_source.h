// Where the font mapper gets its font files: FreeType reading Debian's files natively, or a
// glyph table made from those renderings for the page. The mapper's rules sit above this
// face, so both sources give the same metrics and pixels for the same request.
#pragma once

#include "win16/gdi/font_engine.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace win16::gdi {

// A font file's global values as FreeType reports them: design units for outline faces,
// 26.6 pixels of the selected size for bitmap strikes.
struct FaceInfo {
    bool scalable = false;
    bool fixed_width = false;
    int units_per_em = 0;
    long ascender = 0;
    long descender = 0;
    long height = 0;
    // From the OS/2 table; 0 when the file has none.
    long win_ascent = 0;
    long win_descent = 0;
    long underline_position = 0;
    long size_ascender = 0;
    long size_descender = 0;
};

struct FaceFile {
    virtual ~FaceFile() = default;
    FaceInfo info;
    virtual bool has_char(char32_t code_point) const = 0;
    // The glyph as the file draws it (a strike ignores the size); a character the file lacks
    // gives its missing-character glyph.
    virtual Glyph render(int pixels_per_em, char32_t code_point) = 0;
    // Every character the file maps, as inclusive ranges in ascending order.
    virtual std::vector<std::pair<char32_t, char32_t>> coverage() const = 0;
};

class FaceSource {
public:
    virtual ~FaceSource() = default;
    // Null when the file is missing or unreadable.
    virtual std::unique_ptr<FaceFile> open(std::string const& path) = 0;
    // What to tell the user when `path`, which `package` provides, could not be opened.
    virtual std::string missing(std::string const& path, char const* package) const = 0;
};

// FreeType natively, the page's glyph table in the browser build.
FaceSource& default_face_source();
// Realises fonts from `source` from now on (null: the default); fonts realised before are
// dropped, so it is only for a moment when no DC holds a realised font.
void use_face_source(FaceSource* source);

}
