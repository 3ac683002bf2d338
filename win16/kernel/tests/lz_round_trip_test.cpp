// SZDD expansion of hand-built streams and of our own compressor's output.
#include "lz_test_support.h"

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

}

TEST(LzExpand, HandBuiltStreamUsesTheBlankFilledWindowFromPosition0xFF0)
{
    // Flags 0b0101: literal 'a'; copy 5 from 0xFF0 (overlapping: "aaaaa"); literal 'b';
    // copy 3 from position 0x010, which nothing has written yet, so it holds blanks.
    Bytes data = { 0x05, 'a', 0xF0, 0xF2, 'b', 0x10, 0x00 };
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
        if (i % 8 == 0)
            data.push_back(0xFF);
        data.push_back(static_cast<BYTE>(i * 7));
        expected.push_back(static_cast<BYTE>(i * 7));
    }
    // After 4096 bytes the write position is back at 0xFF0.
    data.push_back(0x00);
    data.push_back(0xF0);
    data.push_back(0xFF);
    for (int i = 0; i < 3; ++i)
        expected.push_back(expected[i]);
    auto e = lz_test::expand(cat(header(4099), data));
    EXPECT_EQ(e.outcome.result, win16::SzddCopyResult::Ok);
    EXPECT_EQ(e.bytes, expected);
}

TEST(LzExpand, OutputStopsAtTheDeclaredLengthAndIgnoresTrailingData)
{
    Bytes plain = { 'h', 'e', 'l', 'l', 'o' };
    Bytes file = win16::szdd_compress(plain, 'T');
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
        { "period 4095",
            [] {
                Bytes b = lz_test::random_bytes(4095, 4);
                Bytes r;
                for (int i = 0; i < 5; ++i)
                    r.insert(r.end(), b.begin(), b.end());
                return r;
            }() },
        { "period 4096",
            [] {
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
    }
}

TEST(LzCompress, ShrinksRepetitiveDataAndBoundsTheGrowthOfNoise)
{
    Bytes run(100000, 'A');
    EXPECT_LT(win16::szdd_compress(run, 0).size(), run.size() / 8);
    Bytes text = lz_test::mixed_sample(100000, 6);
    EXPECT_LT(win16::szdd_compress(text, 0).size(), text.size() * 3 / 4);
    // Literals cost one flag bit each: at most an eighth more, plus header and last flag.
    Bytes noise = lz_test::random_bytes(80000, 7);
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
        char replaced = '?';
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
        EXPECT_EQ(win16::szdd_expanded_name(c.name, c.last), c.expanded);
    }
}
