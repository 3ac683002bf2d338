#include "win16/gdi/bitmap_faces.h"

namespace win16::gdi {

namespace {

    struct StrikeName {
        char const* dir;
        char const* points;
        int pixels_per_em;
    };
    // The point sizes of the X11 families and the pixel size each has at its dpi.
    constexpr StrikeName Strikes[] = {
        { "75dpi", "08", 8 },
        { "75dpi", "10", 10 },
        { "100dpi", "08", 11 },
        { "75dpi", "12", 12 },
        { "75dpi", "14", 14 },
        { "100dpi", "12", 17 },
        { "75dpi", "18", 18 },
        { "100dpi", "14", 20 },
        { "75dpi", "24", 24 },
        { "100dpi", "18", 25 },
        { "100dpi", "24", 34 },
    };

    std::string strike_path(BitmapFace face, bool bold, bool italic, StrikeName const& s)
    {
        // helvR, helvB, helvO, helvBO; timR, timB, timI, timBI. The ISO 8859-1 files carry
        // a Unicode character map; what they lack comes from the fallback face.
        std::string name = face == BitmapFace::TmsRmn ? "tim" : "helv";
        if (bold)
            name += "B";
        if (italic)
            name += face == BitmapFace::TmsRmn ? "I" : "O";
        if (!bold && !italic)
            name += "R";
        return std::string(BitmapFontDir) + s.dir + "/" + name + s.points + "-ISO8859-1.pcf.gz";
    }

}

Strike choose_strike(BitmapFace face, bool bold, bool italic, int dpi, int pixels_per_em, int cell_height,
    std::function<int(std::string const&)> const& cell_of)
{
    if (face == BitmapFace::System) {
        // 16 pixels high at 96 dpi as Windows' VGA system font, 21 with large fonts.
        auto const& s = dpi >= 120 ? Strikes[6] : Strikes[4];
        return { strike_path(face, true, false, s), s.pixels_per_em };
    }
    // Windows' own dialog faces come in regular weight only, and GDI makes their bold one
    // pixel wider per character. X11's designed bold strikes are wider still for the same
    // average width, so labels sized in dialog units for Windows' bold would be cut.
    bool embolden = bold;
    bold = false;
    StrikeName const* best = nullptr;
    int best_miss = 0;
    for (auto const& s : Strikes) {
        int miss;
        if (pixels_per_em > 0) {
            miss = s.pixels_per_em - pixels_per_em;
        } else {
            int cell = cell_of(strike_path(face, bold, italic, s));
            if (cell <= 0)
                continue;
            miss = cell - cell_height;
        }
        // The nearest size; between two as near, the larger, so that text does not shrink.
        int a = miss < 0 ? -miss : miss;
        if (!best || a < best_miss || (a == best_miss && miss > 0)) {
            best = &s;
            best_miss = a;
        }
    }
    if (!best)
        best = &Strikes[3];
    return { strike_path(face, bold, italic, *best), best->pixels_per_em, embolden };
}

}
