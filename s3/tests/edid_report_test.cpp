// EDID decoding for the Monitor Information report: standard timings, the listed
// resolutions, the report text, and the real monitors' blocks checked against edid-decode.
#include "s3/ddc_bus.h"
#include "s3/edid_report.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Block = std::array<BYTE, 128>;

// The block starts as all zeros and only the given offsets are set, so it has no EDID header and
// would fail IsValidEdid. The decoding functions tested here must therefore work without a
// validity check of their own. If an offset is given twice, the later value wins.
Block block_with(std::initializer_list<std::pair<int, BYTE>> bytes)
{
    Block b {};
    for (auto [offset, value] : bytes)
        b[offset] = value;
    return b;
}

// BuildMonitorInfoText leaves its result in the shared MonitorInfoText buffer. Returning a
// std::string copies the text up to its terminator, so a later call can't change a result that a
// test still holds.
std::string report(Block const& b)
{
    BuildMonitorInfoText(b.data());
    return MonitorInfoText;
}

// x and y are the two bytes of one slot. The width, height and refresh values are compared only
// when ok is 1.
struct TimingCase {
    BYTE x, y;
    int ok;
    short width, height, refresh;
};

TEST(StandardTiming, DecodesWidthAspectAndRefresh)
{
    // Width is (x + 31) * 8, the top two bits of y choose the aspect ratio, and the low six bits
    // plus 60 give the rate. For 0x31 0x59: (49 + 31) * 8 = 640, top bits 01 mean 4:3 and so 480
    // lines, and 25 + 60 = 85 Hz. Top bits 00 mean 1:1, 10 mean 5:4 and 11 mean 16:9. Only a pair
    // with both bytes zero is refused: 0x00 0x40 still decodes to 248x186, and 0x01 0x01 to
    // 256x256 at 61 Hz.
    const TimingCase cases[] = {
        { 0x81, 0x80, 1, 1280, 1024, 60 },
        { 0x71, 0x40, 1, 1152, 864, 60 },
        { 0xD1, 0xC0, 1, 1920, 1080, 60 },
        { 0x3B, 0x00, 1, 720, 720, 60 },
        { 0x01, 0x01, 1, 256, 256, 61 },
        { 0x31, 0x59, 1, 640, 480, 85 },
        { 0xA9, 0x40, 1, 1600, 1200, 60 },
        { 0xFF, 0xFF, 1, 2288, 1287, 123 },
        { 0x00, 0x00, 0, 0, 0, 0 },
        { 0x00, 0x40, 1, 248, 186, 60 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.x) << " " << int(c.y));
        // Slot 1 sits at bytes 38 and 39, slot 8 at 52 and 53. Running every case in all eight
        // slots catches a wrong offset as well as wrong arithmetic.
        for (int slot = 1; slot <= 8; ++slot) {
            Block b = block_with({ { 36 + 2 * slot, c.x }, { 37 + 2 * slot, c.y } });
            short w = -1, h = -1, r = -1;
            ASSERT_EQ(GetStandardTiming(b.data(), slot, &w, &h, &r), c.ok) << "slot " << slot;
            if (c.ok) {
                EXPECT_EQ(w, c.width);
                EXPECT_EQ(h, c.height);
                EXPECT_EQ(r, c.refresh);
            }
        }
    }
}

TEST(StandardTiming, NumbersOutsideOneToEightGiveNothing)
{
    // With 0x81 in every byte, neighbouring bytes would decode as a plausible timing, so a missing
    // range check shows as a result of 1. Number 0 would map to bytes 36 and 37, and 100 to byte
    // 236, past the end of the block, so the number has to be refused before anything is read.
    Block b;
    b.fill(0x81);
    short w = -1, h = -1, r = -1;
    for (int i : { -1, 0, 9, 100 }) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetStandardTiming(b.data(), i, &w, &h, &r), 0);
        EXPECT_EQ(w, -1);
    }
}

TEST(ListedResolution, AcceptsOnlyTheAdaptersResolutions)
{
    struct Case {
        int w, h, listed;
    };
    // Width and height must match as a pair and in that order: 1280x960 and 1152x870 share a width
    // with a listed mode, and 480x640 is a listed mode turned round.
    const Case cases[] = {
        { 640, 480, 1 },
        { 800, 600, 1 },
        { 1024, 768, 1 },
        { 1280, 1024, 1 },
        { 1600, 1200, 1 },
        { 1152, 864, 1 },
        { 1280, 960, 0 },
        { 1152, 870, 0 },
        { 480, 640, 0 },
        { 1920, 1080, 0 },
        { 0, 0, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(IsListedResolution(c.w, c.h), c.listed);
    }
}

// The text is the whole report, compared exactly, so line order, tabs and the blank before some
// newlines all count.
struct ReportCase {
    char const* name;
    Block block;
    char const* text;
};

TEST(MonitorInfoReport, ListsDpmsStatesEstablishedAndStandardTimings)
{
    // The top three bits of byte 24 select the DPMS words. The heading depends on bytes 35 to 37
    // being non-zero, not on whether a line follows: 0x80 in byte 37 gives a bare heading, while
    // standard timings alone give lines with no heading. Standard timings outside the adapter's
    // list are dropped, which is why 1920x1080, 256x256 and 720x720 leave no trace in the case
    // with five slots filled.
    const ReportCase cases[] = {
        { "all DPMS states", block_with({ { 24, 0xE0 } }), "DPMS Supported: Stand-by Suspend Power-off.\n" },
        { "low feature bits only", block_with({ { 24, 0x1F } }), "DPMS Supported: None.\n" },
        { "suspend alone", block_with({ { 24, 0x40 } }), "DPMS Supported: Suspend.\n" },
        { "manufacturer timings only", block_with({ { 37, 0x80 } }),
            "DPMS Supported: None.\nSupport Timing:\n" },
        { "established I all bits", block_with({ { 35, 0xFF } }),
            "DPMS Supported: None.\nSupport Timing:\n\t640x480 60Hz\n\t640x480 72Hz\n\t640x480 75Hz\n"
            "\t800x600 56Hz\n\t800x600 60Hz\n" },
        { "established II all bits", block_with({ { 36, 0xFF } }),
            "DPMS Supported: None.\nSupport Timing:\n\t800x600 72Hz\n\t800x600 75Hz\n\t1024x768 87iHz\n"
            "\t1024x768 60Hz \n\t1024x768 70Hz \n\t1024x768 75Hz \n\t1280x1024 75Hz\n" },
        { "unlisted established bits", block_with({ { 35, 0xD0 }, { 36, 0x20 } }),
            "DPMS Supported: None.\nSupport Timing:\n" },
        { "standard timings without heading",
            block_with({ { 38, 0x81 }, { 39, 0x80 }, { 40, 0xD1 }, { 41, 0xC0 }, { 42, 0x71 }, { 43, 0x40 },
                { 44, 0x01 }, { 45, 0x01 }, { 46, 0x3B }, { 47, 0x00 } }),
            "DPMS Supported: None.\n\t1280x1024 60Hz\n\t1152x864 60Hz\n" },
        { "last slot", block_with({ { 24, 0x80 }, { 36, 0x01 }, { 52, 0x31 }, { 53, 0x59 } }),
            "DPMS Supported: Stand-by.\nSupport Timing:\n\t1280x1024 75Hz\n\t640x480 85Hz\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report(c.block), c.text);
    }
}

TEST(MonitorInfoReport, LongestReportFitsItsBuffer)
{
    // This is the longest text the report can reach: 44 characters of DPMS line, 16 of heading,
    // 178 for the twelve established lines and 8 * 17 for the standard ones, 374 in all.
    Block b = block_with({ { 24, 0xE0 }, { 35, 0xFF }, { 36, 0xFF }, { 37, 0xFF } });
    for (int slot = 1; slot <= 8; ++slot) {
        b[36 + 2 * slot] = 0xA9; // 1600 wide, 4:3, 123 Hz
        b[37 + 2 * slot] = 0x7F;
    }
    // The terminator lands at index 374, so index 375 is the first byte the report must not touch.
    // The marker 0x7F occurs nowhere in the text.
    MonitorInfoText[375] = '\x7F';
    std::string text = report(b);
    EXPECT_EQ(text.size(), 374u);
    EXPECT_EQ(MonitorInfoText[375], '\x7F');
    // Equal slots are listed again each time, not merged.
    EXPECT_NE(text.find("\t1600x1200 123Hz\n\t1600x1200 123Hz\n"), std::string::npos);
}

// The real monitors' blocks, decoded by the report and by Debian's edid-decode.

std::filesystem::path edid_dir() { return std::filesystem::path(Q472_SOURCE_DIR "/../shared/edid"); }

bool reference_tool_present() { return std::system("command -v edid-decode >/dev/null 2>&1") == 0; }

std::string run_edid_decode(std::filesystem::path const& file)
{
    // The single quotes keep a path with spaces together as one argument. Error output is
    // discarded, so only the decoded text reaches the parser.
    std::string cmd = "edid-decode '" + file.string() + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return {};
    std::string out;
    char buf[4096];
    size_t n;
    // fread returns 0 once the command has closed its output, so the pipe is drained before pclose
    // waits for the command to end.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// What edid-decode says about one block: dpms is the raw text after the colon, established holds
// lines already in the report's wording, and standard holds sizes in the order they were printed.
struct Reference {
    std::string dpms;
    std::vector<std::string> established;
    struct Standard {
        int w, h;
    };
    std::vector<Standard> standard;
};

// The established timing lines of the report, by edid-decode's name for the mode and its
// rate rounded to the nearest Hz.
std::string established_line(std::string const& mode, long hz)
{
    // The names differ in one rate: 640x480 at 73 Hz after rounding is the report's 72Hz line. The
    // "i" in the key keeps the interlaced 1024x768 mode apart from the others.
    static const std::pair<std::pair<char const*, long>, char const*> map[] = {
        { { "640x480", 60 }, "\t640x480 60Hz\n" },
        { { "640x480", 73 }, "\t640x480 72Hz\n" },
        { { "640x480", 75 }, "\t640x480 75Hz\n" },
        { { "800x600", 56 }, "\t800x600 56Hz\n" },
        { { "800x600", 60 }, "\t800x600 60Hz\n" },
        { { "800x600", 72 }, "\t800x600 72Hz\n" },
        { { "800x600", 75 }, "\t800x600 75Hz\n" },
        { { "1024x768i", 87 }, "\t1024x768 87iHz\n" },
        { { "1024x768", 60 }, "\t1024x768 60Hz \n" },
        { { "1024x768", 70 }, "\t1024x768 70Hz \n" },
        { { "1024x768", 75 }, "\t1024x768 75Hz \n" },
        { { "1280x1024", 75 }, "\t1280x1024 75Hz\n" },
    };
    for (auto const& [key, line] : map) {
        if (mode == key.first && hz == key.second)
            return line;
    }
    // An empty string means the report has no line for this mode; parse_reference then leaves it
    // out.
    return {};
}

Reference parse_reference(std::string const& out)
{
    Reference ref;
    std::istringstream in(out);
    std::string line;
    enum class Section { Other, Established, Standard } section = Section::Other;
    // The groups are width, height, an optional "i" and the rate. "    DMT 0x04: 640x480 59.94 Hz"
    // gives 640, 480, an empty third group and 59.94.
    static const std::regex timing(R"(^\s+[^:]+:\s+(\d+)x(\d+)(i?)\s+([0-9.]+) Hz)");
    bool in_base_block = false;
    while (std::getline(in, line)) {
        // Only block 0 counts, because the report sees just the first 128 bytes. This test comes
        // first since "Block 0," also matches the general "Block " prefix.
        if (line.rfind("Block 0,", 0) == 0)
            in_base_block = true;
        else if (line.rfind("Block ", 0) == 0)
            in_base_block = false;
        if (!in_base_block)
            continue;
        if (line.find("DPMS levels:") != std::string::npos)
            ref.dpms = line.substr(line.find(':') + 1);
        // A line indented by exactly two blanks is a heading. Any heading other than the two
        // wanted ones ends the current section, so later timings aren't counted in it.
        if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ') {
            if (line.find("Established Timings") != std::string::npos)
                section = Section::Established;
            else if (line.find("Standard Timings") != std::string::npos)
                section = Section::Standard;
            else
                section = Section::Other;
            continue;
        }
        std::smatch m;
        if (section == Section::Other || !std::regex_search(line, m, timing))
            continue;
        if (section == Section::Established) {
            std::string l
                = established_line(m[1].str() + "x" + m[2].str() + m[3].str(), std::lround(std::stod(m[4])));
            if (!l.empty())
                ref.established.push_back(l);
        } else if (m[3].str().empty()) {
            ref.standard.push_back({ std::stoi(m[1]), std::stoi(m[2]) });
        }
    }
    return ref;
}

std::string dpms_text(std::string const& levels)
{
    // The prefix is 15 characters long, so a size above 15 means at least one state was added.
    std::string t = "DPMS Supported:";
    if (levels.find("Standby") != std::string::npos)
        t += " Stand-by";
    if (levels.find("Suspend") != std::string::npos)
        t += " Suspend";
    if (levels.find("Off") != std::string::npos)
        t += " Power-off";
    return t + (t.size() > 15 ? ".\n" : " None.\n");
}

TEST(MonitorInfoReport, RealMonitorsAgreeWithEdidDecode)
{
    if (!std::filesystem::is_directory(edid_dir()))
        GTEST_SKIP() << "no folder of real EDIDs beside the source tree";
    if (!reference_tool_present()) {
        // With CI set, a missing tool fails the test, so the comparison can't drop out there
        // unnoticed.
        if (std::getenv("CI"))
            FAIL() << "edid-decode is not installed";
        GTEST_SKIP() << "edid-decode is not installed";
    }
    int files = 0;
    for (auto const& entry : std::filesystem::directory_iterator(edid_dir())) {
        if (entry.path().extension() != ".bin")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        Block b {};
        in.read(reinterpret_cast<char*>(b.data()), b.size());
        ASSERT_EQ(in.gcount(), 128);
        EXPECT_EQ(IsValidEdid(b.data()), 1);

        Reference ref = parse_reference(run_edid_decode(entry.path()));
        std::string text = report(b);

        std::string expected = dpms_text(ref.dpms);
        // The heading follows the raw bytes, not the reference, because bits without a report line
        // also bring it up.
        if (b[35] || b[36] || b[37])
            expected += "Support Timing:\n";
        // The report lists the established timings in its own fixed order.
        static const char* order[]
            = { "\t640x480 60Hz\n", "\t640x480 72Hz\n", "\t640x480 75Hz\n", "\t800x600 56Hz\n",
                  "\t800x600 60Hz\n", "\t800x600 72Hz\n", "\t800x600 75Hz\n", "\t1024x768 87iHz\n",
                  "\t1024x768 60Hz \n", "\t1024x768 70Hz \n", "\t1024x768 75Hz \n", "\t1280x1024 75Hz\n" };
        std::multiset<std::string> found(ref.established.begin(), ref.established.end());
        for (char const* l : order) {
            if (found.count(l))
                expected += l;
        }
        // A report shorter than expected fails here and ends the test, so the substr below never
        // starts past the end of the text.
        ASSERT_EQ(text.substr(0, expected.size()), expected);

        // What follows are the standard timings the adapter offers. Only their sizes are
        // compared: edid-decode names the rate of the timing it matches (1024x768 at 72 Hz
        // shows as DMT 70 Hz), not the slot's nominal rate.
        std::istringstream rest(text.substr(expected.size()));
        std::string line;
        // next only moves forward, so the report must list the sizes in the same order as
        // edid-decode.
        size_t next = 0;
        while (std::getline(rest, line)) {
            int w = 0, h = 0, hz = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "\t%dx%d %dHz", &w, &h, &hz), 3) << line;
            // Sizes the adapter doesn't list are passed over, as the report omits them.
            while (
                next < ref.standard.size() && !IsListedResolution(ref.standard[next].w, ref.standard[next].h))
                ++next;
            ASSERT_LT(next, ref.standard.size()) << "extra line " << line;
            EXPECT_EQ(w, ref.standard[next].w);
            EXPECT_EQ(h, ref.standard[next].h);
            // The slot's rate is six bits plus 60, so it can't be lower.
            EXPECT_GE(hz, 60);
            ++next;
        }
        // Whatever remains must be unlisted; a listed size here is one the report lost.
        while (next < ref.standard.size()) {
            EXPECT_FALSE(IsListedResolution(ref.standard[next].w, ref.standard[next].h))
                << "missing " << ref.standard[next].w << "x" << ref.standard[next].h;
            ++next;
        }
    }
    // The count catches an empty or incomplete folder, which would otherwise pass.
    EXPECT_EQ(files, 67);
}

}
