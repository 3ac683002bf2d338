// SZDD expansion of hand-built streams and of our own compressor's output.
#include "lz_test_support.h"

#include <algorithm>
#include <cstring>
#include <random>

using lz_test::Bytes;

namespace {

Bytes header(DWORD length, BYTE mode = 'A', char last = 'X')
{
    Bytes h(win16::SzddHeaderSize);
    win16::SzddHeader hd;
    hd.mode = mode;
    hd.last_char = last;
    hd.length = length;
    win16::write_szdd_header(hd, h.data());
    return h;
}

Bytes cat(Bytes a, Bytes const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The format's rule, one byte at a time: the oracle for the expander's faster copies.
Bytes reference_expand(Bytes const& data, std::size_t length)
{
    BYTE window[4096];
    std::memset(window, ' ', sizeof window);
    // Writing starts 16 bytes before the end of the window, so the 17th byte of output goes to
    // position 0.
    unsigned pos = 0xFF0;
    Bytes out;
    std::size_t i = 0;
    while (out.size() < length && i < data.size()) {
        unsigned flags = data[i++];
        // The lowest bit is the first item. Both limits are tested before each item, since the
        // declared length or the data can end in the middle of a group of eight.
        for (int bit = 0; bit < 8 && out.size() < length && i < data.size(); ++bit, flags >>= 1) {
            if (flags & 1) {
                out.push_back(window[pos] = data[i++]);
                pos = (pos + 1) & 0xFFF;
                continue;
            }
            // Half a copy item cannot be carried out; what came before it is the result.
            if (i + 1 >= data.size())
                return out;
            // Twelve bits of window position, not a distance, and four bits of length. For 0xF0,
            // 0xF2: 0xF0 | (0xF0 << 4) = 0xFF0, and 2 + 3 = 5 bytes.
            unsigned from = data[i] | ((data[i + 1] & 0xF0u) << 4);
            unsigned len = (data[i + 1] & 0x0Fu) + 3;
            i += 2;
            for (unsigned k = 0; k < len && out.size() < length; ++k) {
                // Each byte is stored before the next is fetched, so a copy can read what it has
                // just written. From one position back it repeats the last byte len times, which a
                // plain block copy would not do.
                out.push_back(window[pos] = window[(from + k) & 0xFFF]);
                pos = (pos + 1) & 0xFFF;
            }
        }
    }
    return out;
}

// A stream of random items whose copies mostly reach back a short way (so that source and
// target overlap), and sometimes anywhere in the window.
Bytes random_stream(std::mt19937& rng, std::size_t items)
{
    Bytes data;
    unsigned pos = 0xFF0;
    for (std::size_t n = 0; n < items; n += 8) {
        unsigned flags = rng() % 4 == 0 ? 0xFF : rng() & 0xFF;
        data.push_back(static_cast<BYTE>(flags));
        for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
            if (flags & 1) {
                data.push_back(static_cast<BYTE>(rng()));
                ++pos;
                continue;
            }
            // Two times in three the copy reaches back 1 to 40, otherwise 0 to 4095. A distance of
            // 0 gives the write position itself, whose old content is 4096 bytes back.
            unsigned dist = rng() % 3 ? 1 + rng() % 40 : rng() % 4096;
            unsigned len = 3 + rng() % 16;
            unsigned from = (pos - dist) & 0xFFF;
            data.push_back(static_cast<BYTE>(from));
            // The top four bits of the position go above the length: from = 0xFF0 and len = 5 give
            // 0xF0, then 0xF2.
            data.push_back(static_cast<BYTE>(((from >> 4) & 0xF0) | (len - 3)));
            pos += len;
        }
    }
    return data;
}

// Gives at most a few bytes a read, so that every item can be cut between reads.
class TrickleReader final : public win16::ByteReader {
public:
    // Keeps a reference, so bytes must outlive the reader. A step of 0 would make every read look
    // like the end of the file.
    TrickleReader(Bytes const& bytes, std::size_t step)
        : m_bytes(bytes)
        , m_step(step)
    {
    }
    long read(std::span<BYTE> buf) override
    {
        std::size_t n = std::min({ buf.size(), m_step, m_bytes.size() - m_pos });
        std::memcpy(buf.data(), m_bytes.data() + m_pos, n);
        m_pos += n;
        return static_cast<long>(n);
    }

private:
    Bytes const& m_bytes;
    std::size_t m_step;
    std::size_t m_pos = 0;
};

}

TEST(LzExpand, HandBuiltStreamUsesTheBlankFilledWindowFromPosition0xFF0)
{
    // Flags 0b0101: literal 'a'; copy 5 from 0xFF0 (overlapping: "aaaaa"); literal 'b';
    // copy 3 from position 0x010, which nothing has written yet, so it holds blanks.
    Bytes data = { 0x05, 'a', 0xF0, 0xF2, 'b', 0x10, 0x00 };
    // The declared 10 is 1 + 5 + 1 + 3, so expansion ends with the fourth item and the four flag
    // bits left over are not used.
    auto e = lz_test::expand(cat(header(10), data));
    EXPECT_EQ(e.outcome.result, win16::SzddCopyResult::Ok);
    EXPECT_TRUE(e.outcome.compressed);
    EXPECT_EQ(e.outcome.header.last_char, 'X');
    EXPECT_EQ(std::string(e.bytes.begin(), e.bytes.end()), "aaaaaab   ");
    EXPECT_EQ(e.outcome.written, 10u);
}

TEST(LzExpand, CopyFromTheByteAboutToBeOverwrittenReachesBack4096)
{
    // 4096 literals 0..255 repeating, then a copy whose source is the write position itself.
    Bytes data;
    Bytes expected;
    for (int i = 0; i < 4096; ++i) {
        // A flag byte of eight set bits goes before each eight literals, 512 in all.
        if (i % 8 == 0)
            data.push_back(0xFF);
        data.push_back(static_cast<BYTE>(i * 7));
        expected.push_back(static_cast<BYTE>(i * 7));
    }
    // After 4096 bytes the write position is back at 0xFF0.
    data.push_back(0x00);
    // 0xF0, 0xFF means position 0xFF0 and 18 bytes, but the declared 4099 stops the copy after 3.
    data.push_back(0xF0);
    data.push_back(0xFF);
    for (int i = 0; i < 3; ++i)
        expected.push_back(expected[i]);
    auto e = lz_test::expand(cat(header(4099), data));
    EXPECT_EQ(e.outcome.result, win16::SzddCopyResult::Ok);
    EXPECT_EQ(e.bytes, expected);
}

TEST(LzExpand, EveryCopyDistanceAndLengthFollowsTheByteByByteRule)
{
    // Distances 1 to 20 against every length, the overlapping copies among them, each
    // after that many literals and then repeated, so the copy reads its own output.
    for (unsigned dist = 1; dist <= 20; ++dist) {
        // A length of 3 to 18 is all that four bits plus 3 can hold.
        for (unsigned len = 3; len <= 18; ++len) {
            SCOPED_TRACE(std::to_string(dist) + " back, " + std::to_string(len) + " long");
            Bytes data;
            unsigned pos = 0xFF0;
            for (unsigned i = 0; i < dist; ++i) {
                if (i % 8 == 0)
                    data.push_back(0xFF);
                data.push_back(static_cast<BYTE>('a' + i));
                ++pos;
            }
            for (int group = 0; group < 40; ++group) {
                data.push_back(0x00);
                for (int k = 0; k < 8; ++k) {
                    unsigned from = (pos - dist) & 0xFFF;
                    data.push_back(static_cast<BYTE>(from));
                    data.push_back(static_cast<BYTE>(((from >> 4) & 0xF0) | (len - 3)));
                    pos += len;
                }
            }
            // SIZE_MAX lets the oracle run until the data ends. Its size then becomes the declared
            // length, so the expander must reach the same end without running short of input.
            Bytes expected = reference_expand(data, SIZE_MAX);
            auto e = lz_test::expand(cat(header(static_cast<DWORD>(expected.size())), data));
            EXPECT_EQ(e.outcome.result, win16::SzddCopyResult::Ok);
            ASSERT_EQ(e.bytes, expected);
        }
    }
}

TEST(LzExpand, RandomStreamsMatchTheRuleWhateverTheReadsAndTheDeclaredLength)
{
    std::mt19937 rng(472);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // Past one output chunk now and then, so that the history carries across chunks.
        Bytes data = random_stream(rng, round % 3 == 0 ? 400000 : 5000);
        // The shorter length used below lies between half of this and one byte less: for 1000
        // bytes, 1000 - 1 - (0 to 499) gives 500 to 999.
        Bytes full = reference_expand(data, SIZE_MAX);
        // The whole stream, and a declared length that cuts it inside an item.
        for (std::size_t length : { full.size(), full.size() - 1 - rng() % (full.size() / 2) }) {
            SCOPED_TRACE(length);
            Bytes file = cat(header(static_cast<DWORD>(length)), data);
            Bytes expected(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
            auto whole = lz_test::expand(file);
            // Input left over after the declared length is not an error.
            EXPECT_EQ(whole.outcome.result, win16::SzddCopyResult::Ok);
            EXPECT_TRUE(whole.bytes == expected);
            // Reads of 1 to 20 bytes can part flag bytes from their items and split copy pairs,
            // which must not change the output.
            TrickleReader trickle(file, 1 + rng() % 20);
            win16::VectorWriter out;
            auto outcome = win16::szdd_copy(trickle, out, win16::SzddCopyThreads::WriteAlongside);
            EXPECT_EQ(outcome.result, win16::SzddCopyResult::Ok);
            EXPECT_EQ(outcome.written, length);
            EXPECT_TRUE(out.bytes() == expected);
        }
    }
}

TEST(LzExpand, OutputStopsAtTheDeclaredLengthAndIgnoresTrailingData)
{
    Bytes plain = { 'h', 'e', 'l', 'l', 'o' };
    Bytes file = win16::szdd_compress(plain, 'T');
    // Well-formed items, a flag byte and eight literals, so that only the declared length keeps
    // them out of the output.
    file.insert(file.end(), { 0xFF, 'x', 'y', 'z', 'w', 'v', 'u', 't', 's' });
    auto e = lz_test::expand(file);
    EXPECT_EQ(e.outcome.result, win16::SzddCopyResult::Ok);
    EXPECT_EQ(e.bytes, plain);
}

TEST(LzCompress, RoundTripsEveryKindOfData)
{
    struct Case {
        char const* name;
        Bytes data;
    } const cases[] = {
        { "empty", {} },
        { "one byte", { 0x42 } },
        { "two bytes", { 0x00, 0xFF } },
        { "fifteen bytes", Bytes(15, 'z') },
        { "blanks only", Bytes(5000, ' ') },
        { "long run", Bytes(100000, 0xAA) },
        { "mixed", lz_test::mixed_sample(200000, 1) },
        { "noise", lz_test::random_bytes(70000, 2) },
        { "64 KB and one", lz_test::mixed_sample(65537, 3) },
        { "three chunks and a half", lz_test::mixed_sample(3 * 1024 * 1024 + 512 * 1024, 8) },
        { "period 4095",
            [] {
                // Noise within the period leaves whole periods as the place to find long matches.
                // 4095 is one short of the window's size.
                Bytes b = lz_test::random_bytes(4095, 4);
                Bytes r;
                for (int i = 0; i < 5; ++i)
                    r.insert(r.end(), b.begin(), b.end());
                return r;
            }() },
        { "period 4096",
            [] {
                // A match one period back now starts at the very position about to be written, the
                // farthest a copy can reach.
                Bytes b = lz_test::random_bytes(4096, 5);
                Bytes r;
                for (int i = 0; i < 5; ++i)
                    r.insert(r.end(), b.begin(), b.end());
                return r;
            }() },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = win16::szdd_compress(c.data, 'N');
        win16::SzddHeader h;
        ASSERT_TRUE(win16::parse_szdd_header(file, h));
        EXPECT_EQ(h.mode, 'A');
        EXPECT_EQ(h.last_char, 'N');
        EXPECT_EQ(h.length, c.data.size());
        auto e = lz_test::expand(file);
        EXPECT_EQ(e.outcome.result, win16::SzddCopyResult::Ok);
        EXPECT_EQ(e.outcome.written, c.data.size());
        EXPECT_TRUE(e.bytes == c.data);
        // Expanded again with writing alongside; the result must not depend on how the writing is
        // done.
        win16::MemoryReader in(file);
        win16::VectorWriter out;
        EXPECT_EQ(win16::szdd_copy(in, out, win16::SzddCopyThreads::WriteAlongside).result,
            win16::SzddCopyResult::Ok);
        EXPECT_TRUE(out.bytes() == c.data);
    }
}

TEST(LzCompress, ShrinksRepetitiveDataAndBoundsTheGrowthOfNoise)
{
    Bytes run(100000, 'A');
    // The best case is 18 bytes from a two-byte pair: 17 bytes, flags included, for 144. That is
    // about 11806 for the run, just under the limit of 12500.
    EXPECT_LT(win16::szdd_compress(run, 0).size(), run.size() / 8);
    Bytes text = lz_test::mixed_sample(100000, 6);
    EXPECT_LT(win16::szdd_compress(text, 0).size(), text.size() * 3 / 4);
    // Literals cost one flag bit each: at most an eighth more, plus header and last flag.
    Bytes noise = lz_test::random_bytes(80000, 7);
    // For 80000 bytes the bound is 14 + 80000 + 10000 + 1 = 90015.
    EXPECT_LE(win16::szdd_compress(noise, 0).size(), 14 + noise.size() + noise.size() / 8 + 1);
}

TEST(LzCompress, CompressedNamesReplaceOrAppendTheLastCharacter)
{
    struct Case {
        char const* name;
        char const* compressed;
        char replaced;
    } const cases[] = {
        { "X.DRV", "X.DR_", 'V' },
        { "SMALLE.FON", "SMALLE.FO_", 'N' },
        { "vdds3764.386", "vdds3764.38_", '6' },
        { "X.EX", "X.EX_", 0 },
        { "X.E", "X.E_", 0 },
        { "X", "X._", 0 },
        { "DISK1\\README", "DISK1\\README._", 0 },
        { "A.B\\FILE.TXT", "A.B\\FILE.TX_", 'T' },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a character no case expects, so a result of 0 shows that the function stored
        // it.
        char replaced = '?';
        // A three-character extension gives up its last character, which is returned; a shorter
        // one gains '_' and a name with none gains '._', both with 0 since nothing was lost.
        EXPECT_EQ(win16::szdd_compressed_name(c.name, &replaced), c.compressed);
        EXPECT_EQ(replaced, c.replaced);
    }
}

TEST(LzCompress, ExpandedNamesTakeTheStoredCharacterInTheNamesCase)
{
    struct Case {
        char const* name;
        char last;
        char const* expanded;
    } const cases[] = {
        { "SMALLE.FO_", 'N', "SMALLE.FON" },
        { "smalle.fo_", 'N', "smalle.fon" },
        { "smalle.fo_", 'n', "smalle.fon" },
        { "SMALLE.FO_", 'n', "SMALLE.FON" },
        { "VDDS3764.38_", '6', "VDDS3764.386" },
        { "A:\\S3TRIO.DR_", 'V', "A:\\S3TRIO.DRV" },
        { "SMALLE.FO_", 0, "SMALLE.FO_" },
        { "README.TXT", 'X', "README.TXT" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored character follows the case of the name: 'N' for smalle.fo_ gives n. A stored
        // 0, or a name that does not end in '_', leaves the name as it is.
        EXPECT_EQ(win16::szdd_expanded_name(c.name, c.last), c.expanded);
    }
}
