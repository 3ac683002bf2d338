// Font files read with FreeType: monochrome rendering with hinting, so the same text
// always gives the same pixels. Bitmap strikes are used at their one size.
#include "win16/gdi/face_source.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace win16::gdi {

namespace {

    // Owns its FT_Face: the constructor takes it over and the destructor releases it, so the
    // caller must not free it or wrap it twice.
    class FreeTypeFile final : public FaceFile {
    public:
        explicit FreeTypeFile(FT_Face face)
            : m_face(face)
        {
            // A strike-only face gets its strike selected before the metrics are read, because
            // face->size describes whichever size is current.
            if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0)
                FT_Select_Size(face, 0);
            info.scalable = FT_IS_SCALABLE(face);
            info.fixed_width = (face->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0;
            info.units_per_em = face->units_per_EM;
            info.ascender = face->ascender;
            info.descender = face->descender;
            info.height = face->height;
            // FT_Get_Sfnt_Table gives null for a font without an OS/2 table, as bitmap formats
            // are. In that case, or with a zero usWinAscent, both win_ fields keep their defaults.
            if (auto os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
                os2 && os2->usWinAscent) {
                info.win_ascent = os2->usWinAscent;
                info.win_descent = os2->usWinDescent;
            }
            info.underline_position = face->underline_position;
            if (face->size) {
                info.size_ascender = face->size->metrics.ascender;
                info.size_descender = face->size->metrics.descender;
            }
        }
        ~FreeTypeFile() override { FT_Done_Face(m_face); }

        bool has_char(char32_t code_point) const override
        {
            return FT_Get_Char_Index(m_face, code_point) != 0;
        }

        // The current size belongs to the shared face, not to the call, so it is set again before
        // every load. A glyph that fails to load comes back empty with a zero advance. Only ink is
        // filled here; row_bits stays empty.
        Glyph render(int pixels_per_em, char32_t code_point) override
        {
            Glyph g;
            FT_Face f = m_face;
            if (!FT_IS_SCALABLE(f))
                FT_Select_Size(f, 0);
            else
                FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixels_per_em));
            // An unmapped character gives index 0, which is not an error: the load below then
            // draws the font's missing-character glyph.
            FT_UInt index = FT_Get_Char_Index(f, code_point);
            if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
                return g;
            auto const& bm = f->glyph->bitmap;
            g.width = static_cast<int>(bm.width);
            g.height = static_cast<int>(bm.rows);
            g.left = f->glyph->bitmap_left;
            g.top = f->glyph->bitmap_top;
            // Advances are in 64ths of a pixel, and adding 32 rounds to the nearest: 480 (7.5
            // pixels) becomes 512 >> 6 = 8.
            g.advance = static_cast<int>((f->glyph->advance.x + 32) >> 6);
            g.ink.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
            for (int y = 0; y < g.height; ++y) {
                // Rows are stepped by pitch and not by width, since FreeType may pad them.
                auto row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                for (int x = 0; x < g.width; ++x) {
                    // In a mono bitmap the leftmost pixel is the high bit: x = 10 tests byte 1
                    // with mask 0x20. Other modes are read as a byte a pixel, inked from half
                    // coverage up.
                    bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] & (0x80 >> (x % 8))) != 0
                                                                  : row[x] >= 128;
                    g.ink[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)]
                        = on;
                }
            }
            return g;
        }

        // FreeType walks the character map in ascending order and ends it with index 0, so
        // neighbours can be merged on the fly: 41, 42, 43, 61 (hex) become 41-43 and 61-61. The
        // result is sorted and free of overlaps, which the glyph table's has_char needs.
        std::vector<std::pair<char32_t, char32_t>> coverage() const override
        {
            std::vector<std::pair<char32_t, char32_t>> ranges;
            FT_UInt index = 0;
            for (FT_ULong c = FT_Get_First_Char(m_face, &index); index != 0;
                 c = FT_Get_Next_Char(m_face, c, &index)) {
                auto cp = static_cast<char32_t>(c);
                if (!ranges.empty() && ranges.back().second + 1 == cp)
                    ranges.back().second = cp;
                else
                    ranges.emplace_back(cp, cp);
            }
            return ranges;
        }

    private:
        FT_Face m_face;
    };

    // Starts FreeType at the first open() and remembers a failure instead of trying again.
    // FT_Done_FreeType also destroys the library's faces, so the files handed out must be gone
    // before the source is.
    class FreeTypeSource final : public FaceSource {
    public:
        ~FreeTypeSource() override
        {
            if (m_library)
                FT_Done_FreeType(m_library);
        }

        std::unique_ptr<FaceFile> open(std::string const& path) override
        {
            if (!m_library && !m_failed && FT_Init_FreeType(&m_library) != 0) {
                m_library = nullptr;
                m_failed = true;
            }
            if (!m_library)
                return nullptr;
            FT_Face face = nullptr;
            if (FT_New_Face(m_library, path.c_str(), 0, &face) != 0)
                return nullptr;
            return std::make_unique<FreeTypeFile>(face);
        }

        std::string missing(std::string const& path, char const* package) const override
        {
            if (m_failed)
                return "the FreeType library could not be started";
            return "font file " + path + " is missing or unreadable; install the Debian package " + package;
        }

    private:
        FT_Library m_library = nullptr;
        bool m_failed = false;
    };

}

FaceSource& default_face_source()
{
    // Never destroyed: realised fonts may outlive static destruction order.
    static auto* source = new FreeTypeSource;
    return *source;
}

}
