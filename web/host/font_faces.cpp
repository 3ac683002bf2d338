// The page's font files: the glyph table the native build rendered with FreeType, packed
// with the page, so the page draws the same pixels without the font files themselves.
#include "win16/gdi/glyph_table.h"

#include <fstream>
#include <iterator>

namespace win16::gdi {

namespace {

    // Opens nothing, and says why, when the table is missing or damaged.
    class NoFaces final : public FaceSource {
    public:
        explicit NoFaces(std::string why)
            : m_why(std::move(why))
        {
        }
        std::unique_ptr<FaceFile> open(std::string const&) override { return nullptr; }
        std::string missing(std::string const&, char const*) const override { return m_why; }

    private:
        std::string m_why;
    };

    std::unique_ptr<FaceSource> load()
    {
        std::ifstream in(Q472_GLYPH_TABLE, std::ios::binary);
        if (!in)
            return std::make_unique<NoFaces>(std::string("the page's glyph table ") + Q472_GLYPH_TABLE
                + " is missing: rebuild the page with ./q472 web");
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        if (auto table = glyph_table_source(std::move(bytes), error))
            return table;
        return std::make_unique<NoFaces>(
            std::string("the page's glyph table ") + Q472_GLYPH_TABLE + ": " + error);
    }

}

FaceSource& default_face_source()
{
    static auto* source = load().release();
    return *source;
}

}
