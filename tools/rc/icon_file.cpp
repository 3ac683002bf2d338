// Reads an icon picture and lays it out as an icon resource: width and height as words,
// 1024 colours as little-endian COLORREFs (row by row from the top), then the mask, one bit
// per pixel with the leftmost pixel in the high bit, set where the icon is see-through.
#include "tools/rc/icon_file.h"

#include "tools/rc/diagnostics.h"

#include <fstream>
#include <map>

namespace rc {

namespace {

    // Reads the picture line by line in two phases, first the colour keys and then, after the
    // "pixels" line, the rows. Rows are checked for width and known keys while reading, and their
    // number once the input ends, so the output loops can index without further checks. Those
    // loops go over the stored rows twice, for colours and for the mask, giving 4 + 4096 + 128 =
    // 4228 bytes.
    constexpr int Size = 32;

    struct Key {
        std::uint32_t colour = 0;
        bool transparent = false;
    };

    // Appends the low 16 bits, low byte first; higher bits are dropped.
    void put_word(std::vector<std::uint8_t>& out, std::uint32_t v)
    {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }

}

std::vector<std::uint8_t> compile_icon_file(std::string const& path)
{
    std::ifstream in(path);
    if (!in)
        throw CompileError(path + ": cannot be read");
    std::map<char, Key> keys;
    std::vector<std::string> rows;
    bool in_pixels = false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Files with CRLF line ends would otherwise give rows of 33 characters.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!in_pixels) {
            if (line.empty() || line.rfind("//", 0) == 0)
                continue;
            if (line == "pixels") {
                in_pixels = true;
                continue;
            }
            // The key may be any character, even a space, as long as a space and at least one more
            // character follow it.
            if (line.size() < 3 || line[1] != ' ')
                fail_at(
                    path, number, "expected a colour key \"K RRGGBB\" or \"K none\", or the line \"pixels\"");
            std::string value = line.substr(2);
            Key key;
            if (value == "none") {
                key.transparent = true;
            } else {
                // Checked before std::stoul, which would accept signs and leading spaces and throw
                // its own exception on other text. For example, FF8000 is stored as 0x0080FF.
                if (value.size() != 6
                    || value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    fail_at(path, number, "colour \"" + value + "\" is not six hex digits RRGGBB");
                auto rgb = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
                // Stored as a COLORREF: red in the low byte.
                key.colour = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
            }
            if (keys.count(line[0]))
                fail_at(path, number, std::string("colour key '") + line[0] + "' is defined twice");
            keys[line[0]] = key;
            continue;
        }
        // Blank lines are accepted after the last row; earlier they fail the width check below.
        if (line.empty() && rows.size() == Size)
            continue;
        if (static_cast<int>(line.size()) != Size)
            fail_at(path, number,
                "a picture row must have 32 characters, this one has " + std::to_string(line.size()));
        for (char c : line) {
            // Guarantees that the keys[] lookups below find an entry instead of inserting a
            // default one.
            if (!keys.count(c))
                fail_at(path, number, std::string("character '") + c + "' has no colour key");
        }
        if (rows.size() == Size)
            fail_at(path, number, "the picture has more than 32 rows");
        rows.push_back(line);
    }
    // Also catches a file without a "pixels" line, which ends with 0 rows.
    if (rows.size() != Size)
        fail_at(path, number, "the picture has " + std::to_string(rows.size()) + " rows; an icon has 32");

    std::vector<std::uint8_t> out;
    put_word(out, Size);
    put_word(out, Size);
    for (auto const& row : rows) {
        for (char c : row) {
            // See-through pixels are written as colour 0; the mask below is what marks them.
            std::uint32_t colour = keys[c].transparent ? 0 : keys[c].colour;
            // Low word first, so the four bytes of a pixel are red, green, blue and 0.
            put_word(out, colour & 0xFFFF);
            put_word(out, colour >> 16);
        }
    }
    for (auto const& row : rows) {
        for (int b = 0; b < Size / 8; ++b) {
            std::uint8_t bits = 0;
            for (int i = 0; i < 8; ++i) {
                // If just the first and last of eight pixels are see-through, the byte is 0x80 |
                // 0x01 = 0x81.
                if (keys[row[b * 8 + i]].transparent)
                    bits |= static_cast<std::uint8_t>(0x80 >> i);
            }
            out.push_back(bits);
        }
    }
    return out;
}

}
