// Our SZDD files against the reference tools: mscompress's expander and libmspack read what
// we write, and we read what mscompress writes.
#include "lz_test_support.h"

#if Q472_HAVE_MSPACK
#include <mspack.h>
#endif

using lz_test::Bytes;
namespace fs = std::filesystem;

namespace {

// Asks the shell, which std::system runs, and goes by the exit status. The name is put in
// unquoted, so it must be a bare command name.
bool have_command(char const* name)
{
    std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

std::string quoted(fs::path const& p) { return "'" + p.string() + "'"; }

struct Sample {
    char const* name;
    Bytes data;
};

// Without with_small the shortest sample is 16 bytes.
std::vector<Sample> samples(bool with_small)
{
    std::vector<Sample> s;
    if (with_small) {
        s.push_back({ "one byte", { 'a' } });
        s.push_back({ "fifteen bytes", Bytes(15, 'q') });
    }
    s.push_back({ "sixteen bytes", lz_test::mixed_sample(16, 20) });
    s.push_back({ "text-like", lz_test::mixed_sample(5000, 21) });
    s.push_back({ "blanks", Bytes(9000, ' ') });
    s.push_back({ "long run", Bytes(70000, 0) });
    s.push_back({ "noise", lz_test::random_bytes(70000, 22) });
    s.push_back({ "over 64 KB", lz_test::mixed_sample(300000, 23) });
    return s;
}

}

TEST(LzReference, MsexpandReadsOurFiles)
{
    // Skipping or failing returns from the test, so this comes before the scratch directory is
    // made.
    LZ_REQUIRE_TOOL(have_command("msexpand"), "msexpand (package mscompress)");
    auto dir = lz_test::scratch_dir("msexpand");
    for (auto const& s : samples(true)) {
        SCOPED_TRACE(s.name);
        lz_test::write_file(dir / "in", win16::szdd_compress(s.data, 'X'));
        std::string cmd = "msexpand < " + quoted(dir / "in") + " > " + quoted(dir / "out");
        // A failed tool run returns at once and leaves the directory in place, since remove_all is
        // not reached.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_TRUE(lz_test::read_file(dir / "out") == s.data);
    }
    fs::remove_all(dir);
}

// mscompress 0.4 encodes inputs under 16 bytes wrongly, so only longer ones are used here.
TEST(LzReference, WeReadMscompressFiles)
{
    LZ_REQUIRE_TOOL(have_command("mscompress"), "mscompress");
    auto dir = lz_test::scratch_dir("mscompress");
    for (auto const& s : samples(false)) {
        SCOPED_TRACE(s.name);
        // The tool's output has the same name in each round; an old one left here could be read as
        // the new result.
        fs::remove(dir / "plain_");
        lz_test::write_file(dir / "plain", s.data);
        // The cd affects only the child shell, so the test's own working directory stays as it is.
        std::string cmd = "cd " + quoted(dir) + " && mscompress plain >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        auto e = lz_test::expand(lz_test::read_file(dir / "plain_"));
        EXPECT_EQ(e.outcome.result, win16::SzddCopyResult::Ok);
        EXPECT_TRUE(e.outcome.compressed);
        EXPECT_TRUE(e.bytes == s.data);
    }
    fs::remove_all(dir);
}

TEST(LzReference, LibmspackReadsOurFiles)
{
#if Q472_HAVE_MSPACK
    auto dir = lz_test::scratch_dir("libmspack");
    // A null system makes libmspack use its own default file functions.
    msszdd_decompressor* szdd = mspack_create_szdd_decompressor(nullptr);
    ASSERT_NE(szdd, nullptr);
    for (auto const& s : samples(true)) {
        SCOPED_TRACE(s.name);
        std::string in = (dir / "in").string();
        std::string out = (dir / "out").string();
        lz_test::write_file(in, win16::szdd_compress(s.data, 'Y'));
        // Opening reads only the header. h stays valid until close, so its fields are checked and
        // the data extracted before that.
        msszddd_header* h = szdd->open(szdd, in.c_str());
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->missing_char, 'Y');
        EXPECT_EQ(static_cast<std::size_t>(h->length), s.data.size());
        EXPECT_EQ(szdd->extract(szdd, h, out.c_str()), MSPACK_ERR_OK);
        szdd->close(szdd, h);
        EXPECT_TRUE(lz_test::read_file(out) == s.data);
    }
    mspack_destroy_szdd_decompressor(szdd);
    fs::remove_all(dir);
#else
    // Built without the library: passing false skips the test, or fails it in CI, rather than
    // letting it pass empty.
    LZ_REQUIRE_TOOL(false, "libmspack (package libmspack-dev)");
#endif
}
