// What the expander does with files that are not whole SZDD files: other formats and short
// files pass through unchanged; cut or unreadable compressed data fails without output limits.
#include "lz_test_support.h"

#include <cstring>

using lz_test::Bytes;

namespace {

// Gives its bytes, then fails every read.
class FailingReader final : public win16::ByteReader {
public:
    // good must not exceed the size of bytes, since read copies up to that mark without looking at
    // the vector's own size.
    FailingReader(Bytes bytes, std::size_t good)
        : m_bytes(std::move(bytes))
        , m_good(good)
    {
    }
    long read(std::span<BYTE> buf) override
    {
        // The end shows as -1, not 0, even when the whole file was handed out. A case that expects
        // WriteError therefore also checks that the writer's refusal is what gets reported.
        if (m_pos >= m_good)
            return -1;
        std::size_t n = std::min(buf.size(), m_good - m_pos);
        std::memcpy(buf.data(), m_bytes.data() + m_pos, n);
        m_pos += n;
        return static_cast<long>(n);
    }

private:
    Bytes m_bytes;
    std::size_t m_good;
    std::size_t m_pos = 0;
};

// Takes the first limit bytes, then refuses.
class FullWriter final : public win16::ByteWriter {
public:
    explicit FullWriter(std::size_t limit)
        : m_limit(limit)
    {
    }
    bool write(std::span<BYTE const> bytes) override
    {
        // A block that would cross the limit is refused whole and not counted: with a limit of 10,
        // a first block of 11 bytes leaves m_taken at 0.
        if (m_taken + bytes.size() > m_limit)
            return false;
        m_taken += bytes.size();
        return true;
    }

private:
    std::size_t m_limit;
    std::size_t m_taken = 0;
};

// Makes a header with no data after it. The length is only what the header declares, so a test can
// promise more bytes than it then supplies.
Bytes szdd_header_bytes(BYTE mode, DWORD length)
{
    Bytes h(win16::SzddHeaderSize);
    win16::SzddHeader hd;
    hd.mode = mode;
    hd.length = length;
    win16::write_szdd_header(hd, h.data());
    return h;
}

}

TEST(LzDamagedInput, FilesNotInTheFormatAreCopiedByteForByte)
{
    Bytes szdd_start = szdd_header_bytes('A', 100);
    Bytes kwaj
        = { 'K', 'W', 'A', 'J', 0x88, 0xF0, 0x27, 0xD1, 0x03, 0x00, 0x12, 0x00, 0x00, 0x00, 0x41, 0x42 };
    // A whole header but for its eighth byte, so this one byte decides that the file is plain.
    Bytes near_magic = szdd_start;
    near_magic[7] = 0x34;
    struct Case {
        char const* name;
        Bytes file;
    } const cases[] = {
        { "empty", {} },
        { "one byte", { 'S' } },
        { "magic alone", Bytes(szdd_start.begin(), szdd_start.begin() + 8) },
        { "header one byte short", Bytes(szdd_start.begin(), szdd_start.begin() + 13) },
        { "KWAJ header", kwaj },
        { "last magic byte differs", near_magic },
        { "plain text", { 'H', 'e', 'l', 'l', 'o', '\r', '\n' } },
        { "large noise", lz_test::random_bytes(300000, 9) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = lz_test::expand(c.file);
        // Passing a file through counts as success; compressed is what tells the caller that
        // nothing was expanded.
        EXPECT_EQ(e.outcome.result, win16::SzddCopyResult::Ok);
        EXPECT_FALSE(e.outcome.compressed);
        EXPECT_EQ(e.outcome.written, c.file.size());
        EXPECT_TRUE(e.bytes == c.file);
    }
}

TEST(LzDamagedInput, UnknownModeByteWritesNothing)
{
    for (BYTE mode : { BYTE(0), BYTE('B'), BYTE('a'), BYTE(0xFF) }) {
        SCOPED_TRACE(int(mode));
        // Only the byte at offset 8, just after the eight magic bytes, is changed, so the mode
        // alone causes the failure. Mode 'a' shows that the case of the letter matters.
        Bytes file = win16::szdd_compress(lz_test::mixed_sample(1000, 10), 'V');
        file[8] = mode;
        auto e = lz_test::expand(file);
        EXPECT_EQ(e.outcome.result, win16::SzddCopyResult::UnknownMode);
        // The magic matched, so the file is not passed through as plain.
        EXPECT_TRUE(e.outcome.compressed);
        EXPECT_TRUE(e.bytes.empty());
        EXPECT_EQ(e.outcome.written, 0u);
    }
}

TEST(LzDamagedInput, EveryCutOfTheCompressedDataIsTruncated)
{
    Bytes plain = lz_test::mixed_sample(3000, 11);
    Bytes file = win16::szdd_compress(plain, 'V');
    // Starts at the full header, because a shorter file is taken as plain and copied with Ok, and
    // stops one byte short of the whole file, which would expand without error.
    for (std::size_t cut = win16::SzddHeaderSize; cut < file.size(); ++cut) {
        SCOPED_TRACE(cut);
        auto e = lz_test::expand(Bytes(file.begin(), file.begin() + static_cast<long>(cut)));
        ASSERT_EQ(e.outcome.result, win16::SzddCopyResult::Truncated);
        EXPECT_LT(e.outcome.written, plain.size());
        // What was given is the true start of the file.
        EXPECT_TRUE(std::equal(e.bytes.begin(), e.bytes.end(), plain.begin()));
    }
}

TEST(LzDamagedInput, CutInsideACopyItemIsTruncated)
{
    // A literal, then the first byte of a copy item and nothing more.
    Bytes file = szdd_header_bytes('A', 4);
    // Flags are read from the lowest bit: bit 0 of 0x01 is set for the literal, bit 1 is clear for
    // a copy, which needs two bytes. The 'q' before the cut is still written.
    file.insert(file.end(), { 0x01, 'q', 0xF0 });
    auto e = lz_test::expand(file);
    EXPECT_EQ(e.outcome.result, win16::SzddCopyResult::Truncated);
    EXPECT_EQ(e.bytes, Bytes({ 'q' }));
}

TEST(LzDamagedInput, HugeDeclaredLengthWithTenBytesIsTruncatedQuickly)
{
    Bytes file = szdd_header_bytes('A', 0xFFFFFFFFu);
    // Flag byte 0xFF brings eight literals, then 0x00 announces copies that are not there. Hence 8
    // bytes out, and the end of the input decides the result long before the declared length is
    // reached.
    file.insert(file.end(), { 0xFF, '0', '1', '2', '3', '4', '5', '6', '7', 0x00 });
    auto e = lz_test::expand(file);
    EXPECT_EQ(e.outcome.result, win16::SzddCopyResult::Truncated);
    EXPECT_EQ(e.outcome.written, 8u);
    // Copies whose every item reaches into the blank window: 18 bytes from each pair.
    Bytes copies = szdd_header_bytes('A', 0xFFFFFFFFu);
    // A group is a flag byte of 0 and eight pairs. In the pair 0, 0x0F the position is 0 and the
    // low four bits give 15 + 3 = 18 bytes, so 17 bytes in make 144 out.
    for (int g = 0; g < 1000; ++g)
        copies.insert(
            copies.end(), { 0x00, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F });
    auto c = lz_test::expand(copies);
    EXPECT_EQ(c.outcome.result, win16::SzddCopyResult::Truncated);
    EXPECT_EQ(c.outcome.written, 1000u * 8 * 18);
}

TEST(LzDamagedInput, HeaderOnlyDeclaringDataIsTruncatedAndDeclaringNoneIsEmpty)
{
    auto cut = lz_test::expand(szdd_header_bytes('A', 1));
    EXPECT_EQ(cut.outcome.result, win16::SzddCopyResult::Truncated);
    EXPECT_EQ(cut.outcome.written, 0u);
    // With a declared length of 0 there is nothing to wait for, so the missing data is no error.
    auto empty = lz_test::expand(szdd_header_bytes('A', 0));
    EXPECT_EQ(empty.outcome.result, win16::SzddCopyResult::Ok);
    EXPECT_TRUE(empty.outcome.compressed);
    EXPECT_EQ(empty.outcome.written, 0u);
}

TEST(LzDamagedInput, ReadAndWriteFailuresAreReported)
{
    Bytes plain = lz_test::mixed_sample(200000, 12);
    Bytes file = win16::szdd_compress(plain, 'V');
    Bytes big = lz_test::mixed_sample(3 * 1024 * 1024, 13);
    Bytes big_file = win16::szdd_compress(big, 'V');
    // good_input is where reading starts to fail and writable is where writing does; SIZE_MAX
    // means the writer takes everything. Failing after 5 bytes must give ReadError: a file that
    // simply ended there would be too short for a header and copied as plain.
    struct Case {
        char const* name;
        Bytes file;
        std::size_t good_input;
        std::size_t writable;
        win16::SzddCopyResult expected;
    } const cases[] = {
        { "compressed, read fails in the header", file, 5, SIZE_MAX, win16::SzddCopyResult::ReadError },
        { "compressed, read fails in the data", file, file.size() / 2, SIZE_MAX,
            win16::SzddCopyResult::ReadError },
        { "compressed, disk full", file, file.size(), 100000, win16::SzddCopyResult::WriteError },
        { "plain, read fails", plain, 150000, SIZE_MAX, win16::SzddCopyResult::ReadError },
        { "plain, disk full", plain, plain.size(), 10, win16::SzddCopyResult::WriteError },
        { "compressed, disk full after a chunk", big_file, big_file.size(), big.size() / 2,
            win16::SzddCopyResult::WriteError },
        { "compressed, read fails after a chunk", big_file, big_file.size() * 2 / 3, SIZE_MAX,
            win16::SzddCopyResult::ReadError },
    };
    for (auto threads : { win16::SzddCopyThreads::One, win16::SzddCopyThreads::WriteAlongside }) {
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (threads == win16::SzddCopyThreads::One ? "" : ", writing alongside"));
            FailingReader in(c.file, c.good_input);
            FullWriter out(c.writable);
            EXPECT_EQ(win16::szdd_copy(in, out, threads).result, c.expected);
        }
    }
}
