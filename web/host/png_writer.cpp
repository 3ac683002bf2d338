// PNG files of the framebuffer for the page, which has no libpng: the image data goes into
// stored (uncompressed) deflate blocks, which every PNG reader accepts; the browser's own
// download compresses on the wire. The reader takes such files back (our screenshots, the
// golden images this build wrote) and says plainly when a file uses real compression.
#include "win16/gdi/png_writer.h"

#include "win16/gdi/png_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace win16::gdi {

namespace {

    // Turns a surface into an 8-bit RGB PNG and turns such a file back into a surface. Writing
    // puts a filter byte before each row, wraps the rows in a zlib stream and frames it as one
    // IDAT chunk between IHDR and IEND. Reading reverses this: it checks the chunks, joins their
    // IDAT bodies, unpacks the stream, undoes the row filters and copies the pixels. It takes a
    // little more than the writer makes: RGBA, split image data and all five row filters. A
    // failure ends in a false or empty result with a message in the caller's error string.
    constexpr std::array<std::uint8_t, 8> Signature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    // A stored deflate block holds at most this many bytes.
    constexpr std::size_t StoredBlockMax = 65535;

    // The CRC of each single byte value under the reflected polynomial, built on the first call.
    // Entry 128, for example, shifts right seven times to 1, and the eighth step makes it
    // 0xEDB88320.
    std::array<std::uint32_t, 256> const& crc_table()
    {
        static std::array<std::uint32_t, 256> const table = [] {
            std::array<std::uint32_t, 256> t {};
            for (std::uint32_t n = 0; n < 256; ++n) {
                std::uint32_t c = n;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[n] = c;
            }
            return t;
        }();
        return table;
    }

    // Complementing on entry and on exit lets a finished result be passed back in as `crc` to
    // carry on over more data. Empty input returns `crc` unchanged.
    std::uint32_t crc32(std::uint8_t const* data, std::size_t size, std::uint32_t crc = 0)
    {
        crc = ~crc;
        for (std::size_t i = 0; i < size; ++i)
            crc = crc_table()[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
        return ~crc;
    }

    // The low half is 1 plus the sum of the bytes, the high half the sum of the low half's
    // successive values. One byte 97 makes both 98, giving 0x00620062; empty data gives 1.
    std::uint32_t adler32(std::vector<std::uint8_t> const& data)
    {
        std::uint32_t a = 1, b = 0;
        for (auto byte : data) {
            // Reducing at each byte keeps both sums far below 32 bits however long the data is.
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        return (b << 16) | a;
    }

    // PNG and zlib store their 32-bit numbers most significant byte first.
    void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
    {
        out.push_back(static_cast<std::uint8_t>(v >> 24));
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
    }

    // The caller makes sure that four bytes are there. Each byte is widened before its shift, so a
    // high top byte does not land in a signed int's sign bit.
    std::uint32_t get32(std::uint8_t const* p)
    {
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    }

    void put_chunk(std::vector<std::uint8_t>& out, char const* type, std::vector<std::uint8_t> const& body)
    {
        put32(out, static_cast<std::uint32_t>(body.size()));
        // Taken after the length field, because the chunk's CRC covers the type and the body but
        // not the length.
        std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        put32(out, crc32(out.data() + start, out.size() - start));
    }

    // A zlib stream of stored blocks.
    std::vector<std::uint8_t> zlib_stored(std::vector<std::uint8_t> const& raw)
    {
        // Deflate with a 32 KB window. The second byte makes the pair a multiple of 31 (0x7801 is
        // 31 * 991), which unzlib_stored tests.
        std::vector<std::uint8_t> z { 0x78, 0x01 };
        std::size_t at = 0;
        // The body runs at least once, so empty input still gets the final block a deflate stream
        // must have. 70000 bytes become a block of 65535 with flag 0 and one of 4465 with flag 1.
        do {
            std::size_t n = std::min(StoredBlockMax, raw.size() - at);
            bool last = at + n == raw.size();
            z.push_back(last ? 1 : 0);
            z.push_back(static_cast<std::uint8_t>(n));
            z.push_back(static_cast<std::uint8_t>(n >> 8));
            // The length is repeated as its complement: 4465 is stored as 71 11, then 8E EE.
            z.push_back(static_cast<std::uint8_t>(~n));
            z.push_back(static_cast<std::uint8_t>(~n >> 8));
            z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
        } while (at < raw.size());
        // The checksum is of the raw data, without the block headers.
        put32(z, adler32(raw));
        return z;
    }

    // The data of a zlib stream made only of stored blocks; false for anything else.
    bool unzlib_stored(std::vector<std::uint8_t> const& z, std::vector<std::uint8_t>& raw, std::string& why)
    {
        if (z.size() < 2 || (z[0] & 0x0F) != 8 || ((z[0] << 8) | z[1]) % 31 != 0) {
            why = "its image data is not a zlib stream";
            return false;
        }
        std::size_t at = 2;
        for (;;) {
            // A stored block starts with five bytes: the header, the length and the length's
            // complement.
            if (at + 5 > z.size()) {
                why = "its image data is cut short";
                return false;
            }
            std::uint8_t header = z[at];
            // Bit 0 marks the last block and the two bits above it give the block type, 0 for
            // stored. A stored block ends on a byte boundary, so the next header starts a new
            // byte.
            if ((header >> 1) != 0) {
                why = "its image data is compressed, and the page reads only uncompressed PNG files";
                return false;
            }
            std::size_t n = z[at + 1] | (z[at + 2] << 8);
            std::size_t check = z[at + 3] | (z[at + 4] << 8);
            if ((n ^ 0xFFFF) != check || at + 5 + n > z.size()) {
                why = "its image data is damaged";
                return false;
            }
            raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(at + 5),
                z.begin() + static_cast<std::ptrdiff_t>(at + 5 + n));
            at += 5 + n;
            if (header & 1)
                return true;
        }
    }

    // Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c; ties go
    // to a, then b. With 10, 20 and 12 the estimate is 18 and the distances are 8, 2 and 6, so the
    // result is 20.
    std::uint8_t paeth(int a, int b, int c)
    {
        int p = a + b - c;
        int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        if (pa <= pb && pa <= pc)
            return static_cast<std::uint8_t>(a);
        return static_cast<std::uint8_t>(pb <= pc ? b : c);
    }

    // Undoes the per-row filters in place; `bpp` bytes a pixel.
    bool unfilter(std::vector<std::uint8_t>& raw, int width, int height, int bpp)
    {
        std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp);
        // Each row carries one filter byte besides its pixels. The exact size match keeps the row
        // pointers below inside the buffer.
        if (raw.size() != (stride + 1) * static_cast<std::size_t>(height))
            return false;
        // The row above the first one counts as zeros.
        std::vector<std::uint8_t> previous(stride, 0);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
            std::uint8_t filter = line[0];
            std::uint8_t* px = line + 1;
            for (std::size_t i = 0; i < stride; ++i) {
                // The same channel of the pixel to the left, already restored because the row is
                // worked in place from left to right; zero for the first pixel.
                int a = i >= static_cast<std::size_t>(bpp) ? px[i - static_cast<std::size_t>(bpp)] : 0;
                int b = previous[i];
                int c = i >= static_cast<std::size_t>(bpp) ? previous[i - static_cast<std::size_t>(bpp)] : 0;
                switch (filter) {
                case 0:
                    break;
                case 1:
                    // Filters work modulo 256, so the cast wraps on purpose: 250 + 10 gives 4.
                    px[i] = static_cast<std::uint8_t>(px[i] + a);
                    break;
                case 2:
                    px[i] = static_cast<std::uint8_t>(px[i] + b);
                    break;
                case 3:
                    // The sum is taken as int, so it keeps its ninth bit until it is halved.
                    px[i] = static_cast<std::uint8_t>(px[i] + (a + b) / 2);
                    break;
                case 4:
                    px[i] = static_cast<std::uint8_t>(px[i] + paeth(a, b, c));
                    break;
                default:
                    return false;
                }
            }
            // The next row's filter needs this row's restored bytes, not the filtered ones.
            std::copy(px, px + stride, previous.begin());
        }
        return true;
    }

}

bool write_png(Surface const& surface, std::string const& path, std::string& error, RECT const* area)
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    if (!png_file::rgb_rows(surface, area, width, height, rgb, error))
        return false;
    // Each row behind its filter byte, 0: none.
    std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        auto row = rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }
    std::vector<std::uint8_t> png(Signature.begin(), Signature.end());
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), { 8, 2, 0, 0, 0 }); // 8-bit RGB, deflate, no interlace
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib_stored(raw));
    put_chunk(png, "IEND", {});
    return png_file::write_whole(path, png, error);
}

std::optional<Surface> read_png(std::string const& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto bad = [&](std::string const& why) {
        error = path + " is not a readable PNG file: " + why;
        return std::nullopt;
    };
    if (file.size() < Signature.size() || !std::equal(Signature.begin(), Signature.end(), file.begin()))
        return bad("it does not start as a PNG file");
    int width = 0, height = 0, bpp = 0;
    std::vector<std::uint8_t> idat;
    std::size_t at = Signature.size();
    bool ended = false;
    while (!ended) {
        // Length, type and CRC take 12 bytes even in an empty chunk. This test also keeps the
        // subtraction below from wrapping under zero.
        if (at + 12 > file.size())
            return bad("it is cut short");
        std::uint32_t length = get32(&file[at]);
        // Compared by subtraction, since adding a huge length to `at` could wrap a 32-bit size_t.
        if (length > file.size() - at - 12)
            return bad("a chunk runs past the end");
        std::uint8_t const* type = &file[at + 4];
        std::uint8_t const* body = type + 4;
        if (crc32(type, length + 4) != get32(body + length))
            return bad("a chunk's checksum does not match");
        std::string name(reinterpret_cast<char const*>(type), 4);
        // Chunks other than these three are skipped once their checksum has passed.
        if (name == "IHDR") {
            if (length != 13)
                return bad("its header is damaged");
            width = static_cast<int>(get32(body));
            height = static_cast<int>(get32(body + 4));
            std::uint8_t depth = body[8], colour = body[9], interlace = body[12];
            if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0)
                return bad("only 8-bit RGB and RGBA without interlacing are read");
            bpp = colour == 2 ? 3 : 4;
        } else if (name == "IDAT") {
            // Image data may be split over several IDAT chunks at any byte, so it is joined before
            // it is unpacked.
            idat.insert(idat.end(), body, body + length);
        } else if (name == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    // A file without IHDR still has zero sizes and is caught here, as are sizes that turned
    // negative in the cast to int. The upper limit bounds the size arithmetic that follows.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return bad("its size is out of range");
    std::vector<std::uint8_t> raw;
    std::string why;
    if (!unzlib_stored(idat, raw, why))
        return bad(why);
    if (!unfilter(raw, width, height, bpp))
        return bad("its rows do not match its size");
    Surface surface(width, height);
    // Unlike in unfilter, this stride includes the filter byte; the + 1 below steps over it.
    std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(bpp) + 1;
    for (int y = 0; y < height; ++y) {
        std::uint8_t const* px = raw.data() + static_cast<std::size_t>(y) * stride + 1;
        // Stepping by `bpp` passes over the alpha byte of RGBA pixels, which is dropped.
        for (int x = 0; x < width; ++x, px += bpp)
            surface.set_pixel(x, y, (std::uint32_t(px[0]) << 16) | (std::uint32_t(px[1]) << 8) | px[2]);
    }
    return surface;
}

}
