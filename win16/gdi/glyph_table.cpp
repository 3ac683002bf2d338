// The glyph table's format, little-endian throughout:
//   "Q472GLY1", u32 file count, then per file: u16 path length, path, the FaceInfo values
//   (u8 scalable, u8 fixed width, i32 units per em, seven i32), u32 range count and the
//   ranges (u32 first, u32 last), u32 size count, and per size: i32 pixels per em (0 for a
//   strike), u32 glyph count, and per glyph u32 code point and u32 offset into the glyph data;
//   then u32 glyph data length and the data: per glyph i16 width, height, left, top, advance
//   and the ink, width * height bits, row after row, most significant bit first.
// A size's glyphs are sorted by code point; MissingGlyph, past Unicode, is the file's
// missing-character glyph.
#include "win16/gdi/glyph_table.h"
#include "win16/gdi/display.h"
#include "win16/kernel/code_page.h"
#include "win16/kernel/code_page_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace win16::gdi {

namespace {

    // Used as sizeof Magic - 1, so the terminating null is neither written nor compared.
    constexpr char Magic[] = "Q472GLY1";
    // One past the last Unicode code point, so it cannot clash with a real character and sorts
    // after them all. The writer can therefore append it last and keep the list in order.
    constexpr char32_t MissingGlyph = 0x110000;
    constexpr int Dpis[] = { 96, 120 };

    struct Request {
        char const* face;
        int height;
        int weight;
        BYTE char_set;
        BYTE pitch_and_family;
    };

    // The fonts the platform and the programs create. A dialog template's font is asked for
    // at its point size for the dpi, bold, or normal weight in the double-byte editions.
    std::vector<Request> requests(int dpi)
    {
        // 8 points come to 10.67 pixels at 96 dpi and 13.33 at 120, giving heights of -11 and -13.
        // A negative lfHeight asks for the character height without internal leading.
        int dialog = -static_cast<int>(std::lround(8.0 * dpi / 72.0));
        std::vector<Request> r = {
            // Stock objects.
            { "Terminal", 0, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN },
            { "Courier", 0, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN },
            { "MS Sans Serif", 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS },
            { "System", 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS },
            { "Fixedsys", 0, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN },
            // The title lines of the mode utility and the installer.
            { "Times New Roman", 24, FW_BOLD, ANSI_CHARSET, DEFAULT_PITCH },
            // The message boxes' icons.
            { "Times New Roman", -24, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN },
            // Program Manager's icon titles.
            { "MS Sans Serif", -11, FW_NORMAL, ANSI_CHARSET, 0 },
        };
        for (char const* face : { "Helv", "Tms Rmn", "MS Sans Serif", "System" }) {
            for (int weight : { FW_NORMAL, FW_BOLD })
                r.push_back({ face, dialog, weight, DEFAULT_CHARSET, DEFAULT_PITCH | FF_DONTCARE });
        }
        return r;
    }

    // Every character text in `code_page` can decode to.
    std::set<char32_t> characters_of(int code_page)
    {
        std::set<char32_t> out;
        auto add = [&](std::string const& bytes) {
            for (char32_t c : decode_code_page(code_page, bytes))
                out.insert(c);
        };
        for (int b = 0; b < 256; ++b) {
            if (!is_lead_byte(code_page, static_cast<unsigned char>(b))) {
                add(std::string(1, static_cast<char>(b)));
                continue;
            }
            // Trail bytes are tried over one wide range for every code page. Whatever the pairs
            // decode to goes into a set, so repeats cost nothing, and make_glyph_table later drops
            // the characters a file has no glyph for.
            for (int t = 0x40; t <= 0xFE; ++t)
                add(std::string { static_cast<char>(b), static_cast<char>(t) });
        }
        return out;
    }

    // Passes through to the real source and notes each size drawn and the code page it was
    // drawn in.
    struct Recorder {
        // Set by make_glyph_table along with the session code page, so that a size is noted under
        // the page being tried.
        int code_page = 1252;
        // Borrowed pointers to the real files by path; the RecordingFile objects own them, so they
        // hold only while the RecordingSource lives.
        std::map<std::string, FaceFile*> files;
        // From path and pixels per em (0 for a strike) to the code pages drawn at that size. The
        // map's order makes a file's sizes come out ascending.
        std::map<std::pair<std::string, int>, std::set<int>> sizes;
    };

    // Registers the real file, not itself, with the recorder: when make_glyph_table later draws
    // the table's glyphs through that pointer, nothing more is added to the sizes. The file is
    // listed as soon as it is opened, even if no glyph is ever drawn from it.
    class RecordingFile final : public FaceFile {
    public:
        RecordingFile(std::unique_ptr<FaceFile> real, std::string path, Recorder& recorder)
            : m_real(std::move(real))
            , m_path(std::move(path))
            , m_recorder(recorder)
        {
            info = m_real->info;
            m_recorder.files[m_path] = m_real.get();
        }
        bool has_char(char32_t c) const override { return m_real->has_char(c); }
        Glyph render(int pixels_per_em, char32_t c) override
        {
            // A strike ignores the size asked for, so all requests for it fall together under 0,
            // the size the table format gives a strike.
            m_recorder.sizes[{ m_path, info.scalable ? pixels_per_em : 0 }].insert(m_recorder.code_page);
            return m_real->render(pixels_per_em, c);
        }
        std::vector<std::pair<char32_t, char32_t>> coverage() const override { return m_real->coverage(); }

    private:
        std::unique_ptr<FaceFile> m_real;
        std::string m_path;
        Recorder& m_recorder;
    };

    // Keeps each opened file in m_kept until it is destroyed itself and hands out Borrowed views.
    // Both the views and the pointers in Recorder::files depend on it, so it must outlive their
    // use.
    class RecordingSource final : public FaceSource {
    public:
        RecordingSource(FaceSource& real, Recorder& recorder)
            : m_real(real)
            , m_recorder(recorder)
        {
        }
        std::unique_ptr<FaceFile> open(std::string const& path) override
        {
            auto f = m_real.open(path);
            if (!f)
                return nullptr;
            m_kept.push_back(std::make_unique<RecordingFile>(std::move(f), path, m_recorder));
            return std::make_unique<Borrowed>(*m_kept.back());
        }
        std::string missing(std::string const& path, char const* package) const override
        {
            return m_real.missing(path, package);
        }

    private:
        // The font mapper owns what open() returns and drops it when the source changes; the
        // recorded files must outlive that, so it gets a view of them.
        class Borrowed final : public FaceFile {
        public:
            explicit Borrowed(FaceFile& f)
                : m_f(f)
            {
                // info is a plain data member that callers read directly, so the view needs its
                // own copy; it cannot be forwarded like the virtual calls.
                info = f.info;
            }
            bool has_char(char32_t c) const override { return m_f.has_char(c); }
            Glyph render(int ppem, char32_t c) override { return m_f.render(ppem, c); }
            std::vector<std::pair<char32_t, char32_t>> coverage() const override { return m_f.coverage(); }

        private:
            FaceFile& m_f;
        };

        FaceSource& m_real;
        Recorder& m_recorder;
        std::vector<std::unique_ptr<RecordingFile>> m_kept;
    };

    // Writes the low byte first whatever the host's byte order: 0x1234 goes out as 34 12 00 00.
    void put_u32(std::string& out, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    // Takes a long because most of the FaceInfo metrics are longs, and keeps the low 32 bits.
    // Reader::i32 restores the sign: -3 is stored as FD FF FF FF and read back as -3.
    void put_i32(std::string& out, long v)
    {
        put_u32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
    }
    void put_i16(std::string& out, int v)
    {
        auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }

    // The ink's length is not stored; glyph_at works it out as width * height, so g.ink must have
    // exactly that many entries. Bits run on from one row to the next and only the last byte is
    // padded: a 5 by 7 glyph has 35 bits, so 5 bytes after 10 of metrics. An empty glyph is just
    // ten zero bytes.
    void put_glyph(std::string& data, Glyph const& g)
    {
        put_i16(data, g.width);
        put_i16(data, g.height);
        put_i16(data, g.left);
        put_i16(data, g.top);
        put_i16(data, g.advance);
        std::size_t bits = g.ink.size();
        std::string packed((bits + 7) / 8, '\0');
        for (std::size_t i = 0; i < bits; ++i) {
            if (g.ink[i])
                packed[i / 8] = static_cast<char>(packed[i / 8] | (0x80 >> (i % 8)));
        }
        data += packed;
    }

    // A cursor over bytes it does not own. Once a read falls short, bad stays set and later reads
    // return 0 without moving, so a caller can read a run of fields and check bad once at the end.
    struct Reader {
        std::string const& bytes;
        std::size_t at = 0;
        bool bad = false;

        bool need(std::size_t n)
        {
            if (bad || bytes.size() - at < n) {
                bad = true;
                return false;
            }
            return true;
        }
        std::uint32_t u32()
        {
            if (!need(4))
                return 0;
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
                v |= static_cast<std::uint32_t>(
                         static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]))
                    << (8 * i);
            at += 4;
            return v;
        }
        long i32() { return static_cast<std::int32_t>(u32()); }
        unsigned u8()
        {
            if (!need(1))
                return 0;
            return static_cast<unsigned char>(bytes[at++]);
        }
        int u16()
        {
            // The low byte is read in a statement of its own because the operands of | may be
            // evaluated in either order, which could swap the bytes.
            unsigned lo = u8();
            return static_cast<int>(lo | (u8() << 8));
        }
    };

    struct Size {
        int pixels_per_em = 0;
        std::vector<std::pair<char32_t, std::uint32_t>> glyphs;
    };

    // One file's share of the table. TableFile searches the ranges and each size's glyphs by
    // bisection, so both must be in ascending order; they are kept as the table lists them, which
    // is how make_glyph_table sorted them.
    struct FileEntry {
        FaceInfo info;
        std::vector<std::pair<char32_t, char32_t>> ranges;
        std::vector<Size> sizes;
    };

    // Refers to its entry and the glyph data inside the TableSource instead of copying them, so
    // the source must outlive every file it opened.
    class TableFile final : public FaceFile {
    public:
        TableFile(FileEntry const& entry, std::string const& data, std::string path)
            : m_entry(entry)
            , m_data(data)
            , m_path(std::move(path))
        {
            info = entry.info;
        }

        bool has_char(char32_t c) const override
        {
            // Finds the first range that starts after c; only the one before it can hold c. With
            // 41-5A and 61-7A (hex), 62 lands in the second range, while 5B falls back to the
            // first and fails on its end.
            auto it = std::upper_bound(m_entry.ranges.begin(), m_entry.ranges.end(), c,
                [](char32_t v, auto const& r) { return v < r.first; });
            return it != m_entry.ranges.begin() && c <= std::prev(it)->second;
        }

        Glyph render(int pixels_per_em, char32_t c) override
        {
            Size const* size = find_size(info.scalable ? pixels_per_em : 0);
            if (!size)
                return {};
            auto const& gs = size->glyphs;
            auto it = std::lower_bound(
                gs.begin(), gs.end(), c, [](auto const& g, char32_t v) { return g.first < v; });
            // has_char answers from the file's whole coverage, but the table holds glyphs just for
            // the characters of the chosen code pages. A character can thus be covered and still
            // have no glyph here; it is drawn as the missing-character glyph, or as an empty one
            // if that is absent too.
            if (it == gs.end() || it->first != c) {
                it = std::lower_bound(gs.begin(), gs.end(), MissingGlyph,
                    [](auto const& g, char32_t v) { return g.first < v; });
                if (it == gs.end() || it->first != MissingGlyph)
                    return {};
            }
            return glyph_at(it->second);
        }

        std::vector<std::pair<char32_t, char32_t>> coverage() const override { return m_entry.ranges; }

    private:
        // An exact size wins at once and silently; otherwise the nearest is used, the earlier one
        // on a tie: with 11 and 13 in the table, 12 gives 11. The result is null only when the
        // file has no sizes, as for one that was opened but never drawn from.
        Size const* find_size(int pixels_per_em)
        {
            Size const* best = nullptr;
            for (auto const& s : m_entry.sizes) {
                if (s.pixels_per_em == pixels_per_em)
                    return &s;
                if (!best
                    || std::abs(s.pixels_per_em - pixels_per_em)
                        < std::abs(best->pixels_per_em - pixels_per_em))
                    best = &s;
            }
            // insert() reports true just the first time a size is seen, so the warning appears
            // once per size and file object, not once per glyph.
            if (best && m_warned.insert(pixels_per_em).second)
                std::fprintf(stderr,
                    "q472: the glyph table has %s only at other sizes than %d pixels; drawn at %d\n",
                    m_path.c_str(), pixels_per_em, best->pixels_per_em);
            return best;
        }

        Glyph glyph_at(std::uint32_t offset) const
        {
            Glyph g;
            Reader r { m_data, offset };
            // Going through int16_t brings the sign back: 0xFFFE reads as -2, as left and top may
            // well be.
            auto i16 = [&] { return static_cast<int>(static_cast<std::int16_t>(r.u16())); };
            g.width = i16();
            g.height = i16();
            g.left = i16();
            g.top = i16();
            g.advance = i16();
            // Negative dimensions are refused before the conversion to size_t, which would turn
            // them into huge counts.
            if (r.bad || g.width < 0 || g.height < 0)
                return {};
            std::size_t bits = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
            if (!r.need((bits + 7) / 8))
                return {};
            g.ink.resize(bits);
            // The reverse of the packing in put_glyph, with r.at now just past the ten bytes of
            // metrics. Pixel 10 is in byte 1, shifted down by 5.
            for (std::size_t i = 0; i < bits; ++i)
                g.ink[i] = (static_cast<unsigned char>(m_data[r.at + i / 8]) >> (7 - i % 8)) & 1;
            return g;
        }

        FileEntry const& m_entry;
        std::string const& m_data;
        std::string m_path;
        std::set<int> m_warned;
    };

    // Owns the parsed directory and the glyph data. Files from open() keep references into both,
    // so neither may be changed once a file has been opened.
    class TableSource final : public FaceSource {
    public:
        std::map<std::string, FileEntry> files;
        std::string data;

        std::unique_ptr<FaceFile> open(std::string const& path) override
        {
            auto it = files.find(path);
            if (it == files.end())
                return nullptr;
            return std::make_unique<TableFile>(it->second, data, path);
        }
        std::string missing(std::string const& path, char const*) const override
        {
            return "the page's glyph table has no font file " + path;
        }
    };

}

// Works in two passes. First it realises every requested font through a recording source, so that
// the font mapper itself decides which files and sizes are needed; then it draws those sizes from
// the real files and writes them out. The code page, display configuration and face source are
// changed on the way, so nothing else should be realising fonts meanwhile.
std::string make_glyph_table(FaceSource& from, std::vector<int> const& code_pages)
{
    Recorder recorder;
    // Declared after recorder, and so destroyed before it, because its files hold a reference to
    // the recorder.
    RecordingSource recording(from, recorder);
    int saved_code_page = session_code_page();
    DisplayConfig saved_display = display_config();
    use_face_source(&recording);
    for (int cp : code_pages) {
        set_session_code_page(cp);
        recorder.code_page = cp;
        for (int dpi : Dpis) {
            DisplayConfig config = saved_display;
            config.dpi = dpi;
            set_display_config(config);
            for (auto const& q : requests(dpi)) {
                LOGFONT lf {};
                lf.lfHeight = q.height;
                lf.lfWeight = q.weight;
                lf.lfCharSet = q.char_set;
                lf.lfPitchAndFamily = q.pitch_and_family;
                // lf starts out zeroed and one byte fewer than the field is copied, so the name
                // stays terminated even if cut.
                std::strncpy(lf.lfFaceName, q.face, LF_FACESIZE - 1);
                auto const* font = realise_font(lf);
                // A font that cannot be realised is passed over without an error; the table simply
                // gets nothing from that request.
                if (!font)
                    continue;
                // A Latin letter, a 1252 sign the X11 strikes lack, and an ideograph bring in
                // the sizes the fallback face is drawn at.
                for (char32_t c : { U'x', U'\u20AC', U'\u4E00', U'\uFFFD' })
                    font->glyph(c);
            }
        }
    }
    // The recording source is a local, so it has to be uninstalled before this function returns.
    // The recorded files stay usable for the second pass because recording itself still holds
    // them.
    use_face_source(nullptr);
    set_session_code_page(saved_code_page);
    set_display_config(saved_display);

    // Decoded once per code page here, since the same set is needed again for every file and size
    // below.
    std::map<int, std::set<char32_t>> characters;
    for (int cp : code_pages)
        characters[cp] = characters_of(cp);

    std::string out(Magic, sizeof Magic - 1);
    std::string data;
    put_u32(out, static_cast<std::uint32_t>(recorder.files.size()));
    for (auto const& entry : recorder.files) {
        std::string const& path = entry.first;
        FaceFile* file = entry.second;
        out.push_back(static_cast<char>(path.size() & 0xFF));
        out.push_back(static_cast<char>(path.size() >> 8));
        out += path;
        FaceInfo const& f = file->info;
        out.push_back(f.scalable ? 1 : 0);
        out.push_back(f.fixed_width ? 1 : 0);
        put_i32(out, f.units_per_em);
        // The order of these eight values is part of the format and must match the list in
        // glyph_table_source; a change to one alone would silently mix up the metrics.
        for (long v : { f.ascender, f.descender, f.height, f.win_ascent, f.win_descent, f.underline_position,
                 f.size_ascender, f.size_descender })
            put_i32(out, v);
        auto ranges = file->coverage();
        put_u32(out, static_cast<std::uint32_t>(ranges.size()));
        for (auto const& [first, last] : ranges) {
            put_u32(out, first);
            put_u32(out, last);
        }
        // Collected first because the count has to be written ahead of the entries.
        std::vector<std::pair<int, std::set<int>>> sizes;
        for (auto const& [key, pages] : recorder.sizes) {
            if (key.first == path)
                sizes.emplace_back(key.second, pages);
        }
        put_u32(out, static_cast<std::uint32_t>(sizes.size()));
        for (auto const& size : sizes) {
            int ppem = size.first;
            std::set<int> const& pages = size.second;
            // The union of the characters of every code page that drew at this size, less those
            // the file lacks. Being a std::set it is sorted, as the lookup in TableFile::render
            // requires.
            std::set<char32_t> wanted;
            for (int cp : pages) {
                for (char32_t c : characters[cp]) {
                    if (file->has_char(c))
                        wanted.insert(c);
                }
            }
            put_i32(out, ppem);
            // One more than the characters, for the missing-character glyph appended after them.
            put_u32(out, static_cast<std::uint32_t>(wanted.size() + 1));
            // The offset must be taken before put_glyph appends. It counts from the start of the
            // glyph data, not of the table: after a first glyph of 15 bytes at 0, the second is at
            // 15. The directory in out can therefore grow without moving any offset.
            auto put = [&](char32_t key, char32_t c) {
                put_u32(out, key);
                put_u32(out, static_cast<std::uint32_t>(data.size()));
                put_glyph(data, file->render(ppem, c));
            };
            for (char32_t c : wanted)
                put(c, c);
            // Code point 0 is mapped by no font file, so it draws the missing-character glyph.
            put(MissingGlyph, 0);
        }
    }
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    return out;
}

// Parses the whole directory up front and returns null with error set if that fails; on success
// error is left alone.
std::unique_ptr<FaceSource> glyph_table_source(std::string bytes, std::string& error)
{
    auto source = std::make_unique<TableSource>();
    Reader r { bytes };
    // Input shorter than the magic compares unequal, so an empty string is turned away here too.
    if (bytes.compare(0, sizeof Magic - 1, Magic) != 0) {
        error = "not a glyph table";
        return nullptr;
    }
    r.at = sizeof Magic - 1;
    std::uint32_t count = r.u32();
    // The counts come from the table itself, so the loops also stop on bad; otherwise a damaged
    // count would keep them turning on zeros long after the bytes ran out.
    for (std::uint32_t i = 0; i < count && !r.bad; ++i) {
        std::size_t length = static_cast<std::size_t>(r.u16());
        if (!r.need(length))
            break;
        std::string path = bytes.substr(r.at, length);
        r.at += length;
        FileEntry e;
        e.info.scalable = r.u8() != 0;
        e.info.fixed_width = r.u8() != 0;
        e.info.units_per_em = static_cast<int>(r.i32());
        for (long* v :
            { &e.info.ascender, &e.info.descender, &e.info.height, &e.info.win_ascent, &e.info.win_descent,
                &e.info.underline_position, &e.info.size_ascender, &e.info.size_descender })
            *v = r.i32();
        std::uint32_t ranges = r.u32();
        for (std::uint32_t k = 0; k < ranges && !r.bad; ++k) {
            // Read into a variable first, because the order in which function arguments are
            // evaluated is not fixed and first and last could change places. The glyph entries
            // below are read the same way.
            char32_t first = r.u32();
            e.ranges.emplace_back(first, r.u32());
        }
        std::uint32_t sizes = r.u32();
        for (std::uint32_t k = 0; k < sizes && !r.bad; ++k) {
            Size s;
            s.pixels_per_em = static_cast<int>(r.i32());
            std::uint32_t glyphs = r.u32();
            // An entry is 8 bytes, so 200 glyphs need 1600. Falling short sets bad, which ends the
            // outer loops as well and leads to the error at the end.
            if (!r.need(static_cast<std::size_t>(glyphs) * 8))
                break;
            s.glyphs.reserve(glyphs);
            for (std::uint32_t g = 0; g < glyphs; ++g) {
                char32_t c = r.u32();
                s.glyphs.emplace_back(c, r.u32());
            }
            e.sizes.push_back(std::move(s));
        }
        // An entry cut short by bad may still be added here, but the check below then discards the
        // whole source. If a path occurs twice, emplace keeps the first.
        source->files.emplace(std::move(path), std::move(e));
    }
    std::uint32_t length = r.u32();
    // Because bad is sticky, this one test covers every read above. The length must match the
    // remaining bytes exactly, so surplus bytes at the end are refused as well as missing ones.
    if (r.bad || bytes.size() - r.at != length) {
        error = "the glyph table is truncated or damaged";
        return nullptr;
    }
    // Cut so that it starts at the first glyph, which is where the offsets in the glyph lists
    // count from.
    source->data = bytes.substr(r.at);
    return source;
}

}
