// The LZEXPAND calls on the simulated DOS: LZOpenFile, LZCopy, LZRead, LZSeek, LZClose and
// GetExpandedName, with their results and error codes.
#include "lz_test_support.h"
#include "pc/dos/tests/dos_fixture.h"

#include <windows.h>

using lz_test::Bytes;

namespace {

// The fixture keeps file contents as strings, so bytes are turned into one here, zeros included.
std::string text(Bytes const& b) { return std::string(b.begin(), b.end()); }

// Puts the LZ calls on a temporary DOS. The helpers take names relative to drive C and reach the
// files from the host side, so a test can check a result without using the calls under test.
class LzCalls : public testing::Test {
protected:
    LzCalls()
        : m_scope(m_dos.dos)
    {
    }

    void put(std::string const& name, Bytes const& bytes) { m_dos.put("C/" + name, text(bytes)); }
    Bytes get(std::string const& name) const
    {
        std::string s = m_dos.get("C/" + name);
        return Bytes(s.begin(), s.end());
    }
    bool exists(std::string const& name) const { return m_dos.exists("C/" + name); }
    pc::dos::Drive& drive_c() { return *m_dos.dos.drive('C'); }

    // ExpandCopyFile's sequence: open the source for reading and the target for creation,
    // copy, close both; the LZCopy result.
    LONG copy(char const* source, char const* target, UINT source_mode = OF_READ)
    {
        OFSTRUCT of_src, of_dst;
        HFILE src = LZOpenFile(source, &of_src, source_mode);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_NE(src, HFILE_ERROR) << source;
        HFILE dst = LZOpenFile(target, &of_dst, OF_CREATE);
        EXPECT_NE(dst, HFILE_ERROR) << target;
        LONG r = LZCopy(src, dst);
        LZClose(src);
        LZClose(dst);
        return r;
    }

    // Must come before m_scope, which is built from the DOS inside it.
    pc::dos::testing::TempDos m_dos;
    pc::dos::DosScope m_scope;
};

// Gives a valid header that declares a length but has no data after it. The tests append items by
// hand to make streams the compressor would not write.
Bytes header_only(DWORD length)
{
    Bytes h(win16::SzddHeaderSize);
    win16::SzddHeader hd;
    hd.mode = 'A';
    hd.length = length;
    win16::write_szdd_header(hd, h.data());
    return h;
}

}

TEST_F(LzCalls, CopyExpandsCompressedFilesAndCopiesOthers)
{
    Bytes plain = lz_test::mixed_sample(150000, 30);
    // Has a signature other than SZDD, so it counts as plain data and is copied byte for byte.
    Bytes kwaj
        = { 'K', 'W', 'A', 'J', 0x88, 0xF0, 0x27, 0xD1, 0x03, 0x00, 0x12, 0x00, 0x00, 0x00, 0x41, 0x42 };
    struct Case {
        char const* name;
        Bytes source;
        Bytes expected;
        UINT mode;
    } const cases[] = {
        { "compressed", win16::szdd_compress(plain, 'V'), plain, OF_READ },
        { "compressed, shared for reading", win16::szdd_compress(plain, 'V'), plain,
            OF_READ | OF_SHARE_DENY_WRITE },
        { "compressed empty", win16::szdd_compress({}, 'V'), {}, OF_READ },
        { "plain", plain, plain, OF_READ },
        { "KWAJ", kwaj, kwaj, OF_READ },
        { "short", { 'S', 'Z', 'D', 'D' }, { 'S', 'Z', 'D', 'D' }, OF_READ },
        { "empty", {}, {}, OF_READ },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        put("S3TRIO.DR_", c.source);
        // The target already holds 300000 bytes, more than the 150000 of the longest result, so a
        // target that was not emptied first would show a leftover tail.
        put("S3TRIO.DRV", Bytes(300000, 'o'));
        // The result is the number of bytes written, so a compressed file gives its expanded size.
        EXPECT_EQ(copy("C:\\S3TRIO.DR_", "C:\\S3TRIO.DRV", c.mode), static_cast<LONG>(c.expected.size()));
        EXPECT_TRUE(get("S3TRIO.DRV") == c.expected);
    }
}

TEST_F(LzCalls, DamagedCompressedFilesFailTheCopy)
{
    Bytes plain = lz_test::mixed_sample(20000, 31);
    Bytes file = win16::szdd_compress(plain, 'N');
    Bytes unknown = file;
    // Byte 8, right after the signature, holds the mode.
    unknown[8] = 'Q';
    Bytes huge = header_only(0xFFFFFFFFu);
    // The flag byte FF announces eight literal bytes, 0 to 7, and the 00 after them announces copy
    // items that do not follow. The data ends far short of the declared length, and that must be a
    // read error.
    huge.insert(huge.end(), { 0xFF, '0', '1', '2', '3', '4', '5', '6', '7', 0x00 });
    Bytes in_copy = header_only(4);
    // Flag 01 means one literal, the q, and then a copy item. A copy item takes two bytes and only
    // F0 is there, so the data ends inside it.
    in_copy.insert(in_copy.end(), { 0x01, 'q', 0xF0 });
    struct Case {
        char const* name;
        Bytes source;
        LONG expected;
    } const cases[] = {
        { "unknown mode", unknown, LZERROR_UNKNOWNALG },
        { "cut after the header", Bytes(file.begin(), file.begin() + 14), LZERROR_READ },
        { "cut in the middle", Bytes(file.begin(), file.begin() + static_cast<long>(file.size() / 2)),
            LZERROR_READ },
        { "cut one byte short", Bytes(file.begin(), file.end() - 1), LZERROR_READ },
        { "cut inside a copy item", in_copy, LZERROR_READ },
        { "4 GB declared, ten bytes given", huge, LZERROR_READ },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        put("SMALLE.FO_", c.source);
        EXPECT_EQ(copy("C:\\SMALLE.FO_", "C:\\SMALLE.FON"), c.expected);
        // An unknown mode is noticed before anything is written, so the target exists but is
        // empty.
        if (c.expected == LZERROR_UNKNOWNALG) {
            EXPECT_TRUE(get("SMALLE.FON").empty());
        }
    }
}

TEST_F(LzCalls, OpenAndHandleFailuresGiveTheirCodes)
{
    put("A.TXT", { 'a' });
    OFSTRUCT of;
    EXPECT_EQ(LZOpenFile("C:\\MISSING.FO_", &of, OF_READ), HFILE_ERROR);
    // Creating a file does not create its directory, so this fails as well.
    EXPECT_EQ(LZOpenFile("C:\\NODIR\\A.TXT", &of, OF_CREATE), HFILE_ERROR);
    HFILE src = LZOpenFile("C:\\A.TXT", &of, OF_READ);
    ASSERT_NE(src, HFILE_ERROR);
    HFILE dst = LZOpenFile("C:\\B.TXT", &of, OF_CREATE);
    ASSERT_NE(dst, HFILE_ERROR);
    EXPECT_EQ(LZCopy(HFILE_ERROR, dst), LZERROR_BADINHANDLE);
    EXPECT_EQ(LZCopy(999, dst), LZERROR_BADINHANDLE);
    // The source is valid here, so the error names the output handle; with a bad source the input
    // error is given.
    EXPECT_EQ(LZCopy(src, 999), LZERROR_BADOUTHANDLE);
    // The failed calls before have not used up the source: its one byte is still copied.
    EXPECT_EQ(LZCopy(src, dst), 1);
    LZClose(src);
    LZClose(dst);
    // Both handles are closed by now, and it is the input that gets reported.
    EXPECT_EQ(LZCopy(src, dst), LZERROR_BADINHANDLE);
}

TEST_F(LzCalls, AFullOrFailingDiskIsAWriteError)
{
    Bytes plain = lz_test::mixed_sample(100000, 32);
    put("BIG.FO_", win16::szdd_compress(plain, 'N'));
    put("BIG.TXT", plain);
    // The expanding path and the plain copy must both report a failed write.
    for (char const* source : { "C:\\BIG.FO_", "C:\\BIG.TXT" }) {
        SCOPED_TRACE(source);
        // The old output is deleted on the host, behind the drive's back, so the drive must forget
        // its count before used_bytes is right again. The limit then leaves 1000 bytes free for a
        // result of 100000.
        std::filesystem::remove(m_dos.c() / "OUT.FON");
        drive_c().forget_usage();
        drive_c().set_capacity(drive_c().used_bytes() + 1000);
        EXPECT_EQ(copy(source, "C:\\OUT.FON"), LZERROR_WRITE);
        drive_c().set_capacity(std::nullopt);
        // Lets the first write through and fails the second, so the error comes in the middle of
        // the copy.
        drive_c().fail_write(2);
        EXPECT_EQ(copy(source, "C:\\OUT.FON"), LZERROR_WRITE);
        // Zero switches the fault off, and the same copy then runs to its end.
        drive_c().fail_write(0);
        EXPECT_EQ(copy(source, "C:\\OUT.FON"), static_cast<LONG>(plain.size()));
    }
}

TEST_F(LzCalls, PlainHandleOfACompressedFileIsExpandedByLZCopy)
{
    Bytes plain = lz_test::mixed_sample(5000, 33);
    put("X.DR_", win16::szdd_compress(plain, 'V'));
    // Opened without the LZ calls, so it is LZCopy that has to notice the compressed header.
    HFILE src = _lopen("C:\\X.DR_", READ);
    ASSERT_NE(src, HFILE_ERROR);
    OFSTRUCT of;
    HFILE dst = LZOpenFile("C:\\X.DRV", &of, OF_CREATE);
    EXPECT_EQ(LZCopy(src, dst), static_cast<LONG>(plain.size()));
    LZClose(dst);
    LZClose(src);
    EXPECT_TRUE(get("X.DRV") == plain);
}

TEST_F(LzCalls, ReadAndSeekMoveThroughTheExpandedData)
{
    Bytes plain = lz_test::mixed_sample(90000, 34);
    put("R.DA_", win16::szdd_compress(plain, 'T'));
    OFSTRUCT of;
    HFILE hf = LZOpenFile("C:\\R.DA_", &of, OF_READ);
    ASSERT_NE(hf, HFILE_ERROR);
    Bytes got;
    // 90000 is no multiple of 777, so the last read comes back shorter than the buffer.
    BYTE buf[777];
    for (int n; (n = LZRead(hf, buf, sizeof buf)) > 0;)
        got.insert(got.end(), buf, buf + n);
    EXPECT_TRUE(got == plain);
    EXPECT_EQ(LZRead(hf, buf, sizeof buf), 0);

    // The rows build on each other, as origin 1 counts from where the row before stopped: 1000,
    // then 1000 + 500 = 1500, then 1500 - 1400 = 100. The end itself, 90000, is a valid position;
    // one past it is not.
    struct Case {
        LONG offset;
        int origin;
        LONG expected;
    } const cases[] = {
        { 1000, 0, 1000 },
        { 500, 1, 1500 },
        { -1400, 1, 100 },
        { 0, 2, 90000 },
        { -10, 2, 89990 },
        { 1, 2, LZERROR_BADVALUE },
        { -1, 0, LZERROR_BADVALUE },
        { 0, 3, LZERROR_BADVALUE },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.origin));
        LONG pos = LZSeek(hf, c.offset, c.origin);
        EXPECT_EQ(pos, c.expected);
        // At the end there is no byte to read, so that row and the failing ones check the position
        // alone.
        if (pos >= 0 && pos < static_cast<LONG>(plain.size())) {
            ASSERT_EQ(LZRead(hf, buf, 1), 1);
            EXPECT_EQ(buf[0], plain[static_cast<std::size_t>(pos)]);
            // Steps back over the byte just read, so that the next row starts where this one's
            // seek left off.
            LZSeek(hf, -1, 1);
        }
    }
    EXPECT_EQ(LZRead(hf, buf, -1), LZERROR_BADVALUE);
    LZClose(hf);
}

TEST_F(LzCalls, ReadOfNothingGivesZeroWherever)
{
    Bytes plain = lz_test::mixed_sample(3000, 36);
    put("Z.DA_", win16::szdd_compress(plain, 'T'));
    put("Z.TXT", plain);
    for (char const* name : { "C:\\Z.DA_", "C:\\Z.TXT" }) {
        SCOPED_TRACE(name);
        OFSTRUCT of;
        HFILE hf = LZOpenFile(name, &of, OF_READ);
        ASSERT_NE(hf, HFILE_ERROR);
        BYTE buf[1000];
        // The start, the middle and the very end of the 3000 bytes.
        for (LONG at : { 0L, 1500L, 3000L }) {
            SCOPED_TRACE(at);
            EXPECT_EQ(LZSeek(hf, at, 0), at);
            EXPECT_EQ(LZRead(hf, buf, 0), 0);
            // With a count of zero the buffer is not needed, so a null one is accepted.
            EXPECT_EQ(LZRead(hf, nullptr, 0), 0);
            // Nothing read, nothing moved.
            EXPECT_EQ(LZSeek(hf, 0, 1), at);
        }
        LZClose(hf);
    }
}

TEST_F(LzCalls, UnknownModeIsReadFromTheFirstByteThroughThePlainHandle)
{
    Bytes file = win16::szdd_compress(lz_test::mixed_sample(4000, 37), 'N');
    // Overwrites the mode byte, which leaves a file with a good signature and a mode nobody knows.
    file[8] = 'Q';
    put("ODD.FO_", file);

    OFSTRUCT of;
    // Opening succeeds all the same, and the reads below give the raw file from its first byte,
    // header included.
    HFILE hf = LZOpenFile("C:\\ODD.FO_", &of, OF_READ);
    ASSERT_NE(hf, HFILE_ERROR);
    Bytes got;
    BYTE buf[512];
    for (int n; (n = LZRead(hf, buf, sizeof buf)) > 0;)
        got.insert(got.end(), buf, buf + n);
    EXPECT_TRUE(got == file);
    LZClose(hf);

    HFILE plain = _lopen("C:\\ODD.FO_", READ);
    ASSERT_NE(plain, HFILE_ERROR);
    // LZInit reports the unknown mode and leaves the handle at the start of the file, so the next
    // read still gets the signature.
    EXPECT_EQ(LZInit(plain), LZERROR_UNKNOWNALG);
    ASSERT_EQ(_lread(plain, buf, 4), 4u);
    EXPECT_EQ(Bytes(buf, buf + 4), (Bytes { 'S', 'Z', 'D', 'D' }));
    _lclose(plain);
}

TEST_F(LzCalls, ReadOfCutDataEndsInAReadError)
{
    Bytes file = win16::szdd_compress(lz_test::mixed_sample(5000, 35), 'T');
    file.resize(file.size() / 2);
    put("CUT.DA_", file);
    OFSTRUCT of;
    HFILE hf = LZOpenFile("C:\\CUT.DA_", &of, OF_READ);
    BYTE buf[512];
    int n;
    long total = 0;
    // Data from before the cut is handed out first. The loop stops on zero or less, so the last
    // value tells a normal end, 0, from the read error expected here.
    while ((n = LZRead(hf, buf, sizeof buf)) > 0)
        total += n;
    EXPECT_EQ(n, LZERROR_READ);
    // Some bytes must have come through before the error, but fewer than the full 5000.
    EXPECT_GT(total, 0);
    EXPECT_LT(total, 5000);
    LZClose(hf);
}

TEST_F(LzCalls, ExpandedNameComesFromTheHeader)
{
    Bytes data = { 1, 2, 3 };
    // The second argument is the character kept in the header, which takes the place of the
    // underscore; 0 means that none is kept.
    put("SMALLE.FO_", win16::szdd_compress(data, 'N'));
    put("NOCHAR.FO_", win16::szdd_compress(data, 0));
    put("PLAIN.FO_", { 1, 2, 3 });
    // The stored N follows the case of the name it completes, so smalle.fo_ becomes smalle.fon.
    // Without a stored character, or without a compressed header, the name comes back unchanged
    // and the call still succeeds.
    struct Case {
        char const* source;
        int result;
        char const* expected;
    } const cases[] = {
        { "C:\\SMALLE.FO_", TRUE, "C:\\SMALLE.FON" },
        { "c:\\smalle.fo_", TRUE, "c:\\smalle.fon" },
        { "C:\\NOCHAR.FO_", TRUE, "C:\\NOCHAR.FO_" },
        { "C:\\PLAIN.FO_", TRUE, "C:\\PLAIN.FO_" },
        { "C:\\MISSING.FO_", LZERROR_BADINHANDLE, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.source);
        // Empty at the start of every row, so the missing file's row shows that a failure puts no
        // name there.
        char buf[128] = "";
        EXPECT_EQ(GetExpandedName(c.source, buf), c.result);
        EXPECT_STREQ(buf, c.expected);
    }
}
