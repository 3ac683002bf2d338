// Code page conversion through glibc's iconv. The converters are opened once per thread,
// since task threads may convert text while another is parked.
#include "win16/kernel/code_page_convert.h"

#include <cerrno>
#include <iconv.h>

namespace win16 {

namespace {

    constexpr char32_t ReplacementCharacter = 0xFFFD;

    // Every code page other than 950 and 932 is converted as 1252.
    char const* iconv_name(int code_page)
    {
        switch (code_page) {
        case 950:
            return "CP950";
        case 932:
            return "CP932";
        default:
            return "CP1252";
        }
    }

    // A handle of -1, which is also what iconv_open returns on failure, marks the slot as free.
    struct Converter {
        int code_page = -1;
        bool to_unicode = false;
        iconv_t handle = reinterpret_cast<iconv_t>(-1);
    };

    // Six slots hold three code pages in both directions. Slots are keyed by the number asked for
    // and are not evicted; once all are taken, a new pair gets -1 and the callers use their
    // fallbacks. The handles are closed when the thread ends.
    class ConverterCache {
    public:
        ~ConverterCache()
        {
            for (auto& c : m_slots) {
                if (c.handle != reinterpret_cast<iconv_t>(-1))
                    iconv_close(c.handle);
            }
        }
        iconv_t get(int code_page, bool to_unicode)
        {
            for (auto& c : m_slots) {
                if (c.code_page == code_page && c.to_unicode == to_unicode
                    && c.handle != reinterpret_cast<iconv_t>(-1)) {
                    // A call with null buffers puts the converter back in its initial state, so
                    // nothing left from an earlier text affects the next one.
                    iconv(c.handle, nullptr, nullptr, nullptr, nullptr);
                    return c.handle;
                }
            }
            for (auto& c : m_slots) {
                if (c.handle == reinterpret_cast<iconv_t>(-1)) {
                    c.code_page = code_page;
                    c.to_unicode = to_unicode;
                    // Naming the byte order keeps iconv from writing a byte order mark. If the
                    // open fails, the slot still counts as free and the next call tries again.
                    c.handle = to_unicode ? iconv_open("UTF-32LE", iconv_name(code_page))
                                          : iconv_open(iconv_name(code_page), "UTF-32LE");
                    return c.handle;
                }
            }
            return reinterpret_cast<iconv_t>(-1);
        }

    private:
        Converter m_slots[6];
    };

    iconv_t converter(int code_page, bool to_unicode)
    {
        thread_local ConverterCache cache;
        return cache.get(code_page, to_unicode);
    }

    bool is_double_byte(int code_page) { return code_page == 950 || code_page == 932; }

    // Assembles each character from its low byte up, whatever the host's byte order: 2D 4E 00 00
    // gives U+4E2D. An incomplete group at the end is ignored.
    void append_utf32le(std::u32string& out, char const* bytes, size_t length)
    {
        for (size_t i = 0; i + 3 < length; i += 4) {
            auto b = reinterpret_cast<unsigned char const*>(bytes + i);
            out.push_back(static_cast<char32_t>(
                b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<char32_t>(b[3]) << 24)));
        }
    }

}

std::u32string decode_code_page(int code_page, std::string_view bytes)
{
    std::u32string out;
    iconv_t cd = converter(code_page, true);
    // Without a converter only ASCII survives; every other byte becomes U+FFFD, so a double-byte
    // character yields one or two marks.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (unsigned char c : bytes)
            out.push_back(c < 0x80 ? c : ReplacementCharacter);
        return out;
    }
    // Holds 64 characters; longer texts take several rounds of the loop.
    char buffer[256];
    auto in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    while (in_left > 0) {
        char* o = buffer;
        size_t o_left = sizeof buffer;
        size_t r = iconv(cd, &in, &in_left, &o, &o_left);
        // iconv may have converted some characters before it stopped, so the output is collected
        // before the result is checked.
        append_utf32le(out, buffer, sizeof buffer - o_left);
        if (r != static_cast<size_t>(-1))
            continue;
        // The buffer was full. iconv has already advanced in and in_left, so the next round
        // carries on from there.
        if (errno == E2BIG)
            continue;
        // What remains is an invalid or cut-off sequence, and in points at its first byte.
        auto lead = static_cast<unsigned char>(*in);
        if (!is_double_byte(code_page)) {
            // 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned in 1252; Windows maps them to
            // the C1 controls rather than refusing them.
            out.push_back(lead);
            ++in;
            --in_left;
            continue;
        }
        out.push_back(ReplacementCharacter);
        size_t skip = 1;
        // A pair that looks like lead and trail byte is dropped whole and gives one mark.
        // Otherwise only the lead goes, so in 0x81 0x0D the carriage return is still decoded.
        if (in_left >= 2 && lead >= 0x81 && static_cast<unsigned char>(in[1]) >= 0x40)
            skip = 2;
        in += skip;
        in_left -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// The lead byte carries the top bits and each following byte six more: U+4E2D becomes E4 B8 AD.
std::string encode_utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF)
            return out;
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

std::string code_page_to_utf8(int code_page, std::string_view bytes)
{
    std::string out;
    for (char32_t c : decode_code_page(code_page, bytes))
        out += encode_utf8(c);
    return out;
}

namespace {

    // Reads one UTF-8 sequence at s[i]; returns false (and consumes one byte) when malformed.
    bool next_code_point(std::string_view s, size_t& i, char32_t& c)
    {
        auto b0 = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length. A stray continuation byte, or 0xF8 and above,
        // gives 0.
        int length = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > s.size()) {
            ++i;
            return false;
        }
        c = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        for (int k = 1; k < length; ++k) {
            auto b = static_cast<unsigned char>(s[i + k]);
            // Only the lead byte is consumed, so the byte that broke the sequence is read afresh:
            // E4 41 42 gives '?', 'A', 'B'.
            if ((b & 0xC0) != 0x80) {
                ++i;
                return false;
            }
            c = (c << 6) | (b & 0x3F);
        }
        static constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        // The table is indexed by length and rejects overlong forms: C0 80 decodes to 0, below the
        // 0x80 that two bytes must reach.
        if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            ++i;
            return false;
        }
        i += length;
        return true;
    }

}

std::string utf8_to_code_page(int code_page, std::string_view utf8)
{
    std::string out;
    iconv_t cd = converter(code_page, false);
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        if (!next_code_point(utf8, i, c)) {
            out.push_back('?');
            continue;
        }
        // ASCII bypasses iconv, so it gets through even when no converter could be opened.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            out.push_back('?');
            continue;
        }
        // Lays the character out low byte first, as the converter's UTF-32LE input requires.
        unsigned char in_bytes[4] = { static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
            static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24) };
        char* in = reinterpret_cast<char*>(in_bytes);
        size_t in_left = 4;
        char buffer[8];
        char* o = buffer;
        size_t o_left = sizeof buffer;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // An empty buffer after a successful call also counts as failure, so a character never
        // vanishes without a '?'.
        if (iconv(cd, &in, &in_left, &o, &o_left) == static_cast<size_t>(-1) || o == buffer) {
            // The counterpart of the 1252 case in decode_code_page: U+0081 goes back to byte 0x81,
            // so these five bytes survive a round trip.
            if (!is_double_byte(code_page)
                && (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)) {
                out.push_back(static_cast<char>(c));
                continue;
            }
            out.push_back('?');
            continue;
        }
        out.append(buffer, static_cast<size_t>(o - buffer));
    }
    return out;
}

}
