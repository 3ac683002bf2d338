// The SZDD expander, fed any file: in memory, in chunks, and through the LZ calls over a DOS
// file (LZOpenFile, LZRead, LZSeek, LZCopy, GetExpandedName). Invariants: no crash or leak;
// output never passes the length the header declares; every way of expanding gives the same
// bytes; a file not in the format passes through unchanged; our compressor round-trips.
#include "fuzz/fuzz_support.h"
#include "pc/dos/dos_system.h"
#include "win16/kernel/szdd.h"

#include <algorithm>
#include <cstring>
#include <windows.h>

namespace {

using Bytes = std::vector<BYTE>;

struct World {
    fuzz::Scratch scratch { "szdd" };
    pc::dos::DosSystem dos;
    World()
    {
        std::filesystem::create_directories(scratch.root() / "C" / "WINDOWS" / "SYSTEM");
        dos.drive('C')->insert(scratch.root() / "C");
    }
};

World& world()
{
    static World w;
    return w;
}

std::string hex_size(std::size_t a, std::size_t b)
{
    return std::to_string(a) + " vs " + std::to_string(b);
}

void check_lz_calls(std::string_view file, win16::SzddCopyOutcome const& expected, Bytes const& out)
{
    auto& w = world();
    pc::dos::DosScope scope(w.dos);
    fuzz::write_file(w.scratch.root() / "C" / "FUZZ.DR_", file);
    std::error_code ec;
    std::filesystem::remove(w.scratch.root() / "C" / "OUT.DRV", ec);

    bool ok = expected.result == win16::SzddCopyResult::Ok;
    OFSTRUCT of {};
    HFILE h = LZOpenFile("C:\\FUZZ.DR_", &of, OF_READ);
    // A compressed file of an unknown method opens as a plain file; only LZCopy refuses it.
    bool lzss = expected.compressed && expected.header.mode == win16::SzddModeLzss;
    FUZZ_CHECK(h >= 0, "LZOpenFile refused a readable file");
    {
        // Reads of changing sizes see the same bytes as the copy.
        Bytes got;
        BYTE buf[700];
        for (int step = 0;; ++step) {
            int want = 1 + (step * 97 + static_cast<int>(file.size())) % static_cast<int>(sizeof buf);
            int n = LZRead(h, buf, want);
            if (n <= 0) {
                FUZZ_CHECK(n == 0 || !ok, "LZRead failed on a file that expands");
                break;
            }
            FUZZ_CHECK(n <= want, "LZRead gave more than asked");
            got.insert(got.end(), buf, buf + n);
            FUZZ_CHECK(!lzss || got.size() <= expected.header.length, "LZRead passed the declared length");
        }
        if (ok) {
            FUZZ_CHECK(got == out, "LZRead and the copy disagree: " + hex_size(got.size(), out.size()));
            // A seek back into the data reads what is there.
            if (!out.empty()) {
                LONG at = static_cast<LONG>((file.size() * 31) % out.size());
                FUZZ_CHECK(LZSeek(h, at, 0) == at, "LZSeek to a position inside the data");
                int n = LZRead(h, buf, static_cast<int>(sizeof buf));
                std::size_t want = std::min(sizeof buf, out.size() - static_cast<std::size_t>(at));
                FUZZ_CHECK(n == static_cast<int>(want) && std::memcmp(buf, out.data() + at, want) == 0,
                    "the bytes after LZSeek are not the data at that position");
            }
        }
        LZClose(h);
    }

    HFILE src = LZOpenFile("C:\\FUZZ.DR_", &of, OF_READ);
    HFILE dst = LZOpenFile("C:\\OUT.DRV", &of, OF_CREATE);
    FUZZ_CHECK(dst >= 0, "cannot create the copy's target");
    if (src >= 0) {
        LONG n = LZCopy(src, dst);
        if (ok) {
            FUZZ_CHECK(n == static_cast<LONG>(out.size()), "LZCopy count " + hex_size(static_cast<std::size_t>(n), out.size()));
        } else {
            FUZZ_CHECK(n < 0, "LZCopy reported success for damaged data");
        }
        LZClose(src);
    }
    LZClose(dst);
    if (ok && src >= 0) {
        std::string copied = fuzz::read_file(w.scratch.root() / "C" / "OUT.DRV");
        FUZZ_CHECK(copied.size() == out.size() && std::equal(out.begin(), out.end(), reinterpret_cast<BYTE const*>(copied.data())),
            "the file LZCopy wrote is not the expansion: " + hex_size(copied.size(), out.size()));
    }

    char name[128];
    std::memset(name, 'x', sizeof name);
    if (GetExpandedName("C:\\FUZZ.DR_", name) == TRUE)
        FUZZ_CHECK(std::memchr(name, 0, sizeof name) != nullptr, "GetExpandedName gave no terminator");
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::span<BYTE const> in(data, size);

    win16::MemoryReader reader(in);
    win16::VectorWriter writer;
    auto outcome = win16::szdd_copy(reader, writer);
    Bytes const& out = writer.bytes();
    win16::SzddHeader header;
    bool szdd = win16::parse_szdd_header(in, header);
    FUZZ_CHECK(outcome.compressed == szdd, "the copy and the header parser disagree on the format");
    if (!szdd) {
        FUZZ_CHECK(outcome.result == win16::SzddCopyResult::Ok && out.size() == size
                && std::equal(out.begin(), out.end(), in.begin()),
            "a file not in the format must be copied unchanged");
    } else {
        FUZZ_CHECK(out.size() <= header.length, "output passed the declared length");
        if (outcome.result == win16::SzddCopyResult::Ok)
            FUZZ_CHECK(out.size() == header.length, "a finished expansion is shorter than declared");
        if (header.mode != win16::SzddModeLzss)
            FUZZ_CHECK(out.empty(), "an unknown mode wrote bytes");

        // The chunked decoder gives the same bytes in fixed memory.
        if (header.mode == win16::SzddModeLzss) {
            win16::MemoryReader body(in.subspan(win16::SzddHeaderSize));
            win16::SzddDecoder decoder(body, header.length);
            Bytes chunks;
            for (auto piece = decoder.next(); !piece.empty(); piece = decoder.next())
                chunks.insert(chunks.end(), piece.begin(), piece.end());
            FUZZ_CHECK(chunks == out, "the decoder's chunks and the copy disagree");
        }
    }

    check_lz_calls(fuzz::as_text(data, size), outcome, out);

    // Our own compressor's output always expands back to what it was given.
    auto packed = win16::szdd_compress(in, 'V');
    win16::MemoryReader back(packed);
    win16::VectorWriter unpacked;
    auto again = win16::szdd_copy(back, unpacked);
    FUZZ_CHECK(again.result == win16::SzddCopyResult::Ok && unpacked.bytes().size() == size
            && std::equal(unpacked.bytes().begin(), unpacked.bytes().end(), in.begin()),
        "compress then expand does not give the input back");
    return 0;
}
