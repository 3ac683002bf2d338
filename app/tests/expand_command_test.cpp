// q472 expand run as a program on host files: what it writes, what it refuses, and what it
// says on stderr.
#include "testsupport/built_tool.h"
#include "win16/host/lz.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

namespace {

// Runs q472 expand through a shell in a scratch directory made for each test, and compares the
// exit code, both output streams and the files left behind. Sources are built on the spot: sample
// gives repeatable text, szdd_compress packs it with a chosen last character for the name, and
// truncated_szdd cuts a packed file short. The fixture's expand puts the command line together and
// returns an Outcome, while listing shows what a directory holds afterwards, so stray temporary
// files are noticed too.
std::string q472() { return q472_testing::tool_path(); }

Bytes bytes_of(std::string const& s) { return Bytes(s.begin(), s.end()); }

Bytes read_file(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string read_text(fs::path const& p)
{
    Bytes b = read_file(p);
    return std::string(b.begin(), b.end());
}

void write_file(fs::path const& p, Bytes const& b)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Builds exactly n bytes of text from lines numbered 0 to 96 over and over, so there is plenty of
// repetition to compress. The loop overshoots by up to a line and resize cuts the last one off.
// Equal sizes give equal bytes.
Bytes sample(std::size_t n)
{
    Bytes b;
    for (std::size_t i = 0; b.size() < n; ++i) {
        std::string line = "[fonts] line " + std::to_string(i % 97) + " of the driver set\r\n";
        b.insert(b.end(), line.begin(), line.end());
    }
    b.resize(n);
    return b;
}

// The streams are kept apart because the tests check that messages go to stderr and that stdout
// carries nothing but expanded data. exit_code is -1 if the shell did not exit normally.
struct Outcome {
    int exit_code;
    std::string out;
    std::string err;
};

class ExpandCommand : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep tests that run at the same time apart; leftovers of an
        // earlier process with the same id are cleared before use.
        m_dir = fs::path(testing::TempDir())
            / ("q472-expand-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "out");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs q472 expand in the scratch directory with the given words; feed is a shell
    // command whose output is piped into it.
    Outcome expand(std::vector<std::string> const& words, std::string const& feed = "")
    {
        // Changing into the scratch directory lets tests pass relative names, which then appear
        // unchanged in the expected messages; a relative tool path would be looked up there as
        // well. Words are single-quoted, so they may hold spaces but no single quote. With a feed,
        // the status is still the tool's, since a pipeline reports that of its last command.
        std::string cmd = "cd '" + m_dir.string() + "' && " + (feed.empty() ? "" : feed + " | ") + "'" + q472()
            + "' expand";
        for (auto const& w : words)
            cmd += " '" + w + "'";
        cmd += " >'" + (m_dir / "stdout").string() + "' 2>'" + (m_dir / "stderr").string() + "'";
        int status = std::system(cmd.c_str());
        Outcome r { WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(m_dir / "stdout"),
            read_text(m_dir / "stderr") };
        // Both capture files lie in the scratch directory and must go before a test lists it:
        // RefusesMisusedTargets expects just its own two files and out.
        fs::remove(m_dir / "stdout");
        fs::remove(m_dir / "stderr");
        return r;
    }

    fs::path path(std::string const& name) const { return m_dir / name; }

    // Sorted, because a directory is iterated in no particular order. Subdirectories are listed by
    // name too.
    std::vector<std::string> listing(std::string const& sub) const
    {
        std::vector<std::string> names;
        for (auto const& e : fs::directory_iterator(m_dir / sub))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

// Half the file keeps the header, which still declares the full size, but loses the later data.
// The failure therefore shows up during expansion and not when the header is read.
Bytes truncated_szdd(Bytes const& plain)
{
    Bytes file = win16::host::szdd_compress(plain, 'N');
    file.resize(file.size() / 2);
    return file;
}

}

TEST_F(ExpandCommand, ExpandsCompressedAndCopiesOtherFilesSilently)
{
    Bytes plain = sample(20000);
    Bytes kwaj = { 'K', 'W', 'A', 'J', 0x88, 0xF0, 0x27, 0xD1, 0, 0, 0x12, 0, 0, 0, 'x', 'y' };
    struct Case {
        char const* name;
        Bytes source;
        Bytes expected;
    } const cases[] = {
        { "compressed", win16::host::szdd_compress(plain, 'V'), plain },
        { "compressed empty file", win16::host::szdd_compress({}, 'V'), {} },
        { "plain text", plain, plain },
        { "KWAJ file", kwaj, kwaj },
        { "shorter than a header", bytes_of("SZDD"), bytes_of("SZDD") },
        { "empty", {}, {} },
    };
    // The target exists before each case, so a run must replace its content even when the result
    // is empty. Sources that are not taken as SZDD files, among them one that ends after the four
    // letters SZDD, come out byte for byte as they went in.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(path("SRC.DR_"), c.source);
        write_file(path("out/OLD.DRV"), bytes_of("the old file"));
        Outcome r = expand({ "SRC.DR_", "out/OLD.DRV" });
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(read_file(path("out/OLD.DRV")) == c.expected);
        EXPECT_EQ(listing("out"), std::vector<std::string> { "OLD.DRV" });
    }
}

TEST_F(ExpandCommand, IntoADirectoryRestoresTheLastCharacterFromTheHeader)
{
    Bytes plain = sample(3000);
    write_file(path("SMALLE.FO_"), win16::host::szdd_compress(plain, 'N'));
    write_file(path("vdds3764.38_"), win16::host::szdd_compress(plain, '6'));
    write_file(path("s3trio.dr_"), win16::host::szdd_compress(plain, 'V'));
    write_file(path("README.TXT"), plain);
    write_file(path("NOTE.TX_"), plain);
    // With a directory as target, the final underscore gives way to the character in the header,
    // in the case of the name: V turns s3trio.dr_ into s3trio.drv, while N turns SMALLE.FO_ into
    // SMALLE.FON. NOTE.TX_ is not compressed, has no header to ask and keeps its underscore.
    Outcome r = expand({ "SMALLE.FO_", "vdds3764.38_", "s3trio.dr_", "README.TXT", "NOTE.TX_", "out" });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    // The order is by byte value, so names in capitals come before those in small letters.
    EXPECT_EQ(listing("out"),
        (std::vector<std::string> { "NOTE.TX_", "README.TXT", "SMALLE.FON", "s3trio.drv", "vdds3764.386" }));
    for (auto const* name : { "SMALLE.FON", "s3trio.drv", "vdds3764.386", "README.TXT", "NOTE.TX_" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(read_file(path("out") / name) == plain);
    }
}

TEST_F(ExpandCommand, KeepsTheCompressedNameWithAWarningWhenTheHeaderLacksTheCharacter)
{
    Bytes plain = sample(500);
    struct Case {
        char last;
        char const* warning;
    } const cases[] = {
        { 0,
            "q472 expand: X.FO_: warning: the header does not hold the name's last character; written as "
            "X.FO_\n" },
        { '/',
            "q472 expand: X.FO_: warning: the header's last character 0x2F is not valid in a name; written "
            "as "
            "X.FO_\n" },
    };
    // A zero means the header has no character to give; a slash would turn the name into a path.
    // Both are only warnings: the data is still expanded and the exit code stays 0.
    for (auto const& c : cases) {
        SCOPED_TRACE(int(c.last));
        write_file(path("X.FO_"), win16::host::szdd_compress(plain, c.last));
        Outcome r = expand({ "X.FO_", "out" });
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, c.warning);
        EXPECT_EQ(listing("out"), std::vector<std::string> { "X.FO_" });
        EXPECT_TRUE(read_file(path("out/X.FO_")) == plain);
        // Removed so that the next case cannot pass on the file this one wrote.
        fs::remove(path("out/X.FO_"));
    }
}

TEST_F(ExpandCommand, AFailingSourceWritesNothingAndTheOthersAreStillDone)
{
    Bytes plain = sample(40000);
    Bytes unknown = win16::host::szdd_compress(plain, 'N');
    // Byte 8 of an SZDD header is the mode byte; 'B' is the 0x42 that the message names.
    unknown[8] = 'B';
    write_file(path("CUT.FO_"), truncated_szdd(plain));
    write_file(path("ODD.FO_"), unknown);
    write_file(path("GOOD.FO_"), win16::host::szdd_compress(plain, 'N'));
    fs::create_directories(path("SUB.FO_"));
    // An earlier target of the source that will fail halfway: its old content has to survive.
    write_file(path("out/CUT.FON"), bytes_of("kept"));
    Outcome r = expand({ "CUT.FO_", "MISSING.FO_", "ODD.FO_", "SUB.FO_", "GOOD.FO_", "out" });
    EXPECT_EQ(r.exit_code, 1);
    Bytes cut = truncated_szdd(plain);
    std::string expected
        = "q472 expand: MISSING.FO_: cannot be read: No such file or directory\n"
          "q472 expand: ODD.FO_: compressed with an unknown method (mode byte 0x42); nothing written\n"
          "q472 expand: SUB.FO_: is a directory, not a file\n";
    // The cut file is reported when its turn comes, after the checks of every source.
    EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
    // How far a cut file expands depends on how the compressor packed it, so the count is left out
    // of the comparison.
    EXPECT_NE(r.err.find("q472 expand: CUT.FO_: the compressed data ends after "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(" of the 40000 bytes its header declares; nothing written\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(listing("out"), (std::vector<std::string> { "CUT.FON", "GOOD.FON" }));
    EXPECT_EQ(read_file(path("out/CUT.FON")), bytes_of("kept"));
    EXPECT_TRUE(read_file(path("out/GOOD.FON")) == plain);
}

TEST_F(ExpandCommand, TwoSourcesForOneTargetFailBeforeAnythingIsWritten)
{
    Bytes plain = sample(1000);
    write_file(path("A.FO_"), win16::host::szdd_compress(plain, 'N'));
    write_file(path("A.FON"), plain);
    write_file(path("B.DR_"), win16::host::szdd_compress(plain, 'V'));
    // A.FO_ expands to out/A.FON, the very name that copying A.FON would take. The clash is found
    // before the first write, so not even B.DR_, which comes first and clashes with nothing, may
    // appear in out.
    Outcome r = expand({ "B.DR_", "A.FO_", "A.FON", "out" });
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "q472 expand: A.FON: would be written to out/A.FON as A.FO_ is; nothing written\n");
    EXPECT_TRUE(listing("out").empty());
}

TEST_F(ExpandCommand, RefusesMisusedTargets)
{
    write_file(path("A.TXT"), bytes_of("a"));
    write_file(path("B.TXT"), bytes_of("b"));
    struct Case {
        std::vector<std::string> words;
        int exit_code;
        char const* err;
    } const cases[] = {
        { {}, 2, "q472 expand: needs SOURCE TARGET, or SOURCE... DIR\n" },
        { { "A.TXT" }, 2, "q472 expand: needs SOURCE TARGET, or SOURCE... DIR\n" },
        { { "A.TXT", "B.TXT", "C.TXT" }, 1,
            "q472 expand: C.TXT: is not a directory; several sources are expanded into a directory\n" },
        { { "A.TXT", "nodir/A.TXT" }, 1,
            "q472 expand: A.TXT: nodir/A.TXT cannot be created: No such file or directory\n" },
    };
    // Too few words are a usage error with exit 2, while a target the file system cannot provide
    // exits 1. The listing shows that neither C.TXT nor nodir was created along the way.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.err);
        Outcome r = expand(c.words);
        EXPECT_EQ(r.exit_code, c.exit_code);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(listing("."), (std::vector<std::string> { "A.TXT", "B.TXT", "out" }));
    }
}

TEST_F(ExpandCommand, ReplacedTargetKeepsItsPermissionsAndLeavesNoTemporaryFile)
{
    Bytes plain = sample(2000);
    write_file(path("S.DR_"), win16::host::szdd_compress(plain, 'V'));
    write_file(path("out/S.DRV"), bytes_of("old"));
    // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a
    // replacement that merely created a new file would be noticed.
    fs::permissions(
        path("out/S.DRV"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Outcome r = expand({ "S.DR_", "out" });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(read_file(path("out/S.DRV")) == plain);
    EXPECT_EQ(fs::status(path("out/S.DRV")).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(listing("out"), std::vector<std::string> { "S.DRV" });
    // A source expanded onto itself is replaced by its expansion.
    Outcome self = expand({ "S.DR_", "S.DR_" });
    EXPECT_EQ(self.exit_code, 0);
    // The complete text shows that the source was read before its own file was replaced;
    // truncating it first would have lost the input.
    EXPECT_TRUE(read_file(path("S.DR_")) == plain);
}

TEST_F(ExpandCommand, DashIsStandardInputAsSourceAndStandardOutputAsTarget)
{
    // More than the 64 KiB a Linux pipe holds by default, so piped input and output cannot pass in
    // a single piece.
    Bytes plain = sample(300000);
    write_file(path("S.DR_"), win16::host::szdd_compress(plain, 'V'));
    write_file(path("P.TXT"), plain);
    struct Case {
        char const* name;
        std::vector<std::string> words;
        char const* feed;
        char const* written; // the file that gets the output; "" for standard output
    } const cases[] = {
        { "pipe to standard output", { "-", "-" }, "cat S.DR_", "" },
        { "plain pipe to standard output", { "-", "-" }, "cat P.TXT", "" },
        { "file to standard output", { "S.DR_", "-" }, "", "" },
        { "pipe to a file", { "-", "out/S.DRV" }, "cat S.DR_", "out/S.DRV" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = expand(c.words, c.feed);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, "");
        // An empty name means the data must arrive on standard output and leave out empty;
        // otherwise standard output has to stay silent.
        if (*c.written) {
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(read_file(path(c.written)) == plain);
            EXPECT_EQ(listing("out"), std::vector<std::string> { "S.DRV" });
            fs::remove(path(c.written));
        } else {
            EXPECT_TRUE(bytes_of(r.out) == plain);
            EXPECT_TRUE(listing("out").empty());
        }
    }
}

TEST_F(ExpandCommand, AFailureOnStandardOutputCutsTheOutputAndExitsOne)
{
    // Large enough that part of the output has already left the tool when it reaches the end of
    // the cut data.
    Bytes plain = sample(3 * 1024 * 1024);
    Bytes cut = truncated_szdd(plain);
    Bytes unknown = win16::host::szdd_compress(plain, 'N');
    unknown[8] = 'B';
    write_file(path("CUT.FO_"), cut);
    write_file(path("ODD.FO_"), unknown);

    Outcome r = expand({ "-", "-" }, "cat CUT.FO_");
    EXPECT_EQ(r.exit_code, 1);
    ASSERT_GT(r.out.size(), 0u);
    ASSERT_LT(r.out.size(), plain.size());
    // What has gone to standard output cannot be taken back, so a failure leaves a beginning of
    // the text: not empty, not whole, and correct as far as it goes. The message has to name
    // exactly that length, both as the point where the data ends and as the point where the output
    // was cut.
    EXPECT_TRUE(bytes_of(r.out) == Bytes(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(r.out.size())));
    std::string n = std::to_string(r.out.size());
    EXPECT_EQ(r.err,
        "q472 expand: -: the compressed data ends after " + n + " of the " + std::to_string(plain.size())
            + " bytes its header declares; output cut after " + n + " bytes\n");

    // The mode byte is judged before any output, so here nothing is written, whether the source is
    // piped in or named.
    for (auto const& words : { std::vector<std::string> { "-", "-" }, std::vector<std::string> { "ODD.FO_", "-" } }) {
        SCOPED_TRACE(words[0]);
        Outcome odd = expand(words, words[0] == "-" ? "cat ODD.FO_" : "");
        EXPECT_EQ(odd.exit_code, 1);
        EXPECT_EQ(odd.out, "");
        EXPECT_EQ(odd.err,
            "q472 expand: " + words[0] + ": compressed with an unknown method (mode byte 0x42); nothing written\n");
    }

    // A reader that leaves early: a write error, not a death by signal.
    std::string cmd = "cd '" + m_dir.string() + "' && { '" + q472()
        + "' expand CUT.FO_ - 2>stderr; echo $? >status; } | head -c 1 >/dev/null";
    // The status is written to a file inside the braces because the pipeline itself reports that
    // of head. head leaves after one byte while the cut file still expands to far more than a pipe
    // holds, so a later write meets a closed pipe. A tool ended by SIGPIPE would leave 128 + 13 =
    // 141 in the file instead of 1.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(read_text(path("status")), "1\n");
    EXPECT_EQ(read_text(path("stderr")), "q472 expand: CUT.FO_: standard output cannot be written: Broken pipe\n");
}

TEST_F(ExpandCommand, DashWhereItCannotBeIsAUsageError)
{
    write_file(path("A.TXT"), bytes_of("a"));
    struct Case {
        std::vector<std::string> words;
        char const* err;
    } const cases[] = {
        { { "-", "out" }, "q472 expand: -: standard input has no name to give a file in out; name the TARGET file\n" },
        { { "A.TXT", "-", "out" },
            "q472 expand: -: standard input has no name to give a file in out; name the TARGET file\n" },
        { { "A.TXT", "A.TXT", "-" }, "q472 expand: -: standard output takes one source\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.err);
        // Input is piped in for each case, so the refusal comes from the words and not from a
        // missing input. One dash among named sources refuses the whole command: A.TXT is not
        // copied into out either.
        Outcome r = expand(c.words, "echo text");
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(listing("out").empty());
    }
}
