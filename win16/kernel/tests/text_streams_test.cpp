// DOS text streams: CR LF on disk, line feeds inside, pieces of at most n - 1 characters,
// and write failures that reach the caller.
#include "kernel_dos_fixture.h"

#include <string>
#include <vector>

using win16::testing::KernelDos;

namespace {

// Checks the text-stream calls from both sides of the line-end translation. The reading test puts
// raw bytes on the drive and collects what dos_fgets makes of them through read_pieces, while the
// writing test goes through the stream and then looks at the raw bytes. The failure test limits or
// breaks the drive before opening the file and follows the error from flush to close. Streams are
// closed before their bytes are compared, since output may still be buffered until then.
std::vector<std::string> read_pieces(char const* path, int n)
{
    std::vector<std::string> out;
    DOSFILE* f = dos_fopen(path, "r");
    // The marker keeps a file that did not open apart from an empty one, which gives an empty
    // list.
    if (!f)
        return { "<no file>" };
    // Must hold the largest n in the cases, 256 at present.
    char buf[300];
    while (dos_fgets(buf, n, f))
        out.emplace_back(buf);
    dos_fclose(f);
    return out;
}

}

TEST(TextStreams, ReadingTurnsCrLfIntoLineFeedsInPiecesOfAtMostNMinusOne)
{
    // With n = 4, "ABC\r\n" must give "ABC" and then "\n": CR LF counts as one character. A lone
    // CR stays, and 0x1A ends the text. That literal is split because "\x1a" followed by "after"
    // would take the 'a' into the hex escape.
    struct Case {
        char const* bytes;
        int n;
        std::vector<std::string> pieces;
    } const cases[] = {
        { "ECHO OFF\r\nPATH C:\\DOS\r\n\r\n", 256, { "ECHO OFF\n", "PATH C:\\DOS\n", "\n" } },
        { "ABCDEFG\r\n", 4, { "ABC", "DEF", "G\n" } },
        { "ABC\r\n", 4, { "ABC", "\n" } },
        { "no end", 256, { "no end" } },
        { "lone\rcr\r\n", 256, { "lone\rcr\n" } },
        { "lf only\nnext", 256, { "lf only\n", "next" } },
        { "text\r\n\x1a"
          "after eof\r\n",
            256, { "text\n" } },
        { "", 256, {} },
        { "ends in cr\r", 256, { "ends in cr\r" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.bytes);
        KernelDos t;
        t.put("C/AUTOEXEC.BAT", c.bytes);
        EXPECT_EQ(read_pieces("C:\\AUTOEXEC.BAT", c.n), c.pieces);
    }
}

TEST(TextStreams, WritingPutsCrLfOnDiskAndBinaryModeDoesNot)
{
    KernelDos t;
    DOSFILE* f = dos_fopen("C:\\AUTOEXEC.BAK", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dos_fputs("ECHO OFF\n", f), 0);
    // 27 counts the line feed once: 21 for the path, 5 for " 16 2" and 1 for "\n", though 28 bytes
    // reach the disk.
    EXPECT_EQ(dos_fprintf(f, "%s %d %d\n", (LPCSTR) "C:\\WINDOWS\\VQ472A.EXE", 16, 2), 27);
    EXPECT_EQ(dos_fclose(f), 0);
    EXPECT_EQ(t.get("C/AUTOEXEC.BAK"), "ECHO OFF\r\nC:\\WINDOWS\\VQ472A.EXE 16 2\r\n");
    // Appending must keep the existing CR LF pairs as they are and add just one more.
    f = dos_fopen("C:\\AUTOEXEC.BAK", "a");
    dos_fputs("\n", f);
    dos_fclose(f);
    EXPECT_EQ(t.get("C/AUTOEXEC.BAK"), "ECHO OFF\r\nC:\\WINDOWS\\VQ472A.EXE 16 2\r\n\r\n");
    f = dos_fopen("C:\\RAW.BIN", "wb");
    dos_fputs("a\nb", f);
    dos_fclose(f);
    EXPECT_EQ(t.get("C/RAW.BIN"), "a\nb");
    EXPECT_EQ(dos_fopen("C:\\MISSING.TXT", "r"), nullptr);
    // Opening for writing creates a file but not the directory it would go in.
    EXPECT_EQ(dos_fopen("C:\\NODIR\\X.TXT", "w"), nullptr);
}

TEST(TextStreams, AFailedWriteIsReportedByCloseOrFlush)
{
    struct Case {
        char const* what;
        std::optional<std::uint64_t> capacity;
        unsigned fail_write;
    } const cases[] = {
        { "full disk", 20, 0 },
        { "write fault", std::nullopt, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        KernelDos t;
        t.dos.drive('C')->set_capacity(c.capacity);
        t.dos.drive('C')->fail_write(c.fail_write);
        DOSFILE* f = dos_fopen("C:\\AUTOEXEC.BAT", "w");
        ASSERT_NE(f, nullptr);
        // The text takes 34 bytes on disk with its two CRs, so it cannot fit in 20. The result is
        // not checked here, because a buffered write may succeed before the drive is touched.
        dos_fputs("ECHO OFF\nPATH C:\\DOS;C:\\WINDOWS\n", f);
        EXPECT_EQ(dos_fflush(f), -1);
        EXPECT_EQ(dos_ferror(f), 1);
        // The error sticks: after the failed flush, later writes and the close must fail too.
        EXPECT_EQ(dos_fputs("more\n", f), -1);
        EXPECT_EQ(dos_fclose(f), -1);
    }
}
