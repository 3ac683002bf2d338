// BuildCopyList: the driver set of each mode, the font files of each size with the disk
// labels of each edition, the files already in the System directory, the Windows version
// check and the full list.
#include "config_writer_fixture.h"

#include "pc/dos/drive.h"

#include <string>
#include <vector>

using cfgtest::ConfigMachine;

namespace {

// CopyLast is the index of the last entry, not a count. It is -1 for an empty list, so the loop
// then does not run and the result is empty.
std::vector<std::string> listed_names()
{
    std::vector<std::string> names;
    for (int i = 0; i <= vqmode::CopyLast; ++i)
        names.push_back(vqmode::CopyList[i].FileName);
    return names;
}

// The comparison is case-sensitive, so NAME must be spelled as the list has it: "vgasys.fon" but
// "SSERIFE.FON". The first match wins, and a missing name gives a text that no disk carries as its
// label, so callers can test for it.
std::string label_of(char const* name)
{
    for (int i = 0; i <= vqmode::CopyLast; ++i)
        if (lstrcmp(vqmode::CopyList[i].FileName, name) == 0)
            return vqmode::CopyList[i].DiskLabel;
    return "<not listed>";
}

// The label expected for files from the adapter's own disk, as opposed to those taken from the
// Windows disks.
const char Utility[] = "Vistrel Q472 Utility and Driver Disk";

}

// The turbo flag is a wish that the mode can overrule. At 102/112 with 2M it gives norr.drv, but
// at 102/111 or 104/112 the result is s3trio.drv although the flag is 1. At 101/115 memory decides
// as well: 1M gives s3vsnd24.drv with the flag on or off, while 2M gives norr.drv or s3trio.drv.
// Windows type 4 changes the grabber at 102/111 and nothing else in that row.
TEST_F(ConfigMachine, EachModeChoosesItsDriverSet)
{
    struct Case {
        short res, colors, turbo, memory, windows_type;
        char const *driver, *vxd, *grabber;
    } const cases[] = {
        { 101, 111, 0, 2, 0, "vga.drv", "*vddvga", "vga.3gr" },
        { 101, 111, 1, 4, 4, "vga.drv", "*vddvga", "vga.3gr" },
        { 101, 115, 1, 1, 0, "s3vsnd24.drv", "vdds3.386", "s3vga.3gr" },
        { 101, 115, 0, 1, 4, "s3vsnd24.drv", "vdds3.386", "s3vga.3gr" },
        { 101, 115, 1, 2, 0, "norr.drv", "vdds3new.386", "s3vga.3gr" },
        { 101, 115, 0, 2, 0, "s3trio.drv", "vdds3764.386", "s3911grb.3gr" },
        { 102, 112, 1, 2, 0, "norr.drv", "vdds3new.386", "s3vga.3gr" },
        { 102, 111, 1, 2, 0, "s3trio.drv", "vdds3764.386", "s3911grb.3gr" },
        { 102, 111, 1, 2, 4, "s3trio.drv", "vdds3764.386", "S3ASNGRB.3GR" },
        { 103, 112, 1, 1, 0, "norr.drv", "vdds3new.386", "s3vga.3gr" },
        { 103, 112, 0, 1, 3, "s3trio.drv", "vdds3764.386", "s3911grb.3gr" },
        { 104, 112, 1, 2, 0, "s3trio.drv", "vdds3764.386", "s3911grb.3gr" },
        { 106, 112, 1, 4, 0, "s3trio.drv", "vdds3764.386", "s3911grb.3gr" },
        { 105, 112, 1, 2, 1, "norr.drv", "vdds3new.386", "s3vga.3gr" },
        { 105, 111, 1, 2, 2, "s3trio.drv", "vdds3764.386", "s3911grb.3gr" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.res) + "/" + std::to_string(c.colors) + " turbo " + std::to_string(c.turbo)
            + " " + std::to_string(c.memory) + "M type " + std::to_string(c.windows_type));
        // Rows must not see the list or the mode left by the row before.
        reset_program();
        ModeState.ResolutionID = c.res;
        ModeState.ColorsID = c.colors;
        ModeState.TurboFlag = c.turbo;
        ModeState.MemorySize = c.memory;
        // The flag and WindowsType both describe the Japanese edition, so they are set together to
        // keep the state consistent.
        ModeState.JapaneseFlag = c.windows_type == 4;
        vqmode::WindowsType = c.windows_type;
        ASSERT_EQ(vqmode::BuildCopyList(), 1);
        EXPECT_STREQ(vqmode::DriverFile, c.driver);
        EXPECT_STREQ(vqmode::VxdFile, c.vxd);
        EXPECT_STREQ(vqmode::GrabberFile, c.grabber);
        auto names = listed_names();
        // Guards the iterator arithmetic below, which would run past the end of a shorter list.
        ASSERT_GE(names.size(), 3u);
        // Wrapped in std::string to compare the text; two char pointers would be compared by
        // address.
        if (c.driver == std::string("vga.drv")) {
            // The built-in *vddvga is never listed; the grabber comes before the driver.
            EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2),
                (std::vector<std::string> { "vga.3gr", "vga.drv" }));
            // With vga.drv the grabber comes from a Windows disk, so its label must differ from
            // the utility disk's.
            EXPECT_NE(label_of("vga.3gr"), Utility);
        } else {
            EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
                (std::vector<std::string> { c.driver, c.vxd, c.grabber }));
            EXPECT_EQ(label_of(c.driver), Utility);
            EXPECT_EQ(label_of(c.grabber), Utility);
        }
    }
}

// The refused rows fall into three groups: colors 111, resolutions 104 and 106, and 101/115 with
// 1M. The last needs all three values together: 101/115 with 2M, 101/114 with 1M and 102/115 with
// 1M are all allowed.
TEST_F(ConfigMachine, TurboDriverIsRefusedOnlyForItsThreeConditions)
{
    struct Case {
        short res, colors, memory;
        int allowed;
    } const cases[] = {
        { 101, 111, 2, 0 }, { 103, 111, 4, 0 }, { 104, 112, 2, 0 }, { 106, 112, 4, 0 }, { 101, 115, 1, 0 },
        { 101, 115, 2, 1 }, { 101, 114, 1, 1 }, { 102, 115, 1, 1 }, { 103, 112, 1, 1 }, { 105, 112, 2, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.res) + "/" + std::to_string(c.colors) + " " + std::to_string(c.memory) + "M");
        ModeState.ResolutionID = c.res;
        ModeState.ColorsID = c.colors;
        ModeState.MemorySize = c.memory;
        EXPECT_EQ(vqmode::TurboDriverAllowed(), c.allowed);
    }
}

// Rows with a list of names check the whole order of the fonts; rows with an empty list check one
// label. The same font can need a different disk in each edition: SMALLF.FON is on disk #5 or #6
// of the U.S. set and on disk #5 of the German one.
TEST_F(ConfigMachine, FontFilesComeInOrderWithTheLabelsOfTheEdition)
{
    struct Case {
        short font, windows_type;
        std::vector<std::string> names;
        char const* probe;
        std::string label;
    } const cases[] = {
        { 121, 0, { "vgasys.fon", "vgafix.fon", "vgaoem.fon", "SSERIFE.FON", "COURE.FON", "SERIFE.FON", "SYMBOLE.FON", "SMALLE.FON" },
            "vgasys.fon", "Windows 3.1 (U.S.) disk #1 (3.50 inch) or disk #2 (5.25 inch)" },
        { 122, 0, { "8514sys.fon", "8514fix.fon", "8514oem.fon", "SYMBOLF.FON", "SSERIFF.FON", "SERIFF.FON", "COURF.FON", "SMALLF.FON" },
            "SMALLF.FON", "Windows 3.1 (U.S.) disk #5 (3.50 inch) or disk #6 (5.25 inch)" },
        { 122, 1, { "8514sys.fon", "8514fix.fon", "8514oem.fon", "SYMBOLF.FON", "SSERIFF.FON", "SERIFF.FON", "COURF.FON", "SMALLF.FON" },
            "SMALLF.FON", "Windows 3.1 (German) disk #5" },
        { 122, 1, {}, "8514sys.fon", "Windows 3.1 (German) disk #1" },
        { 121, 3, {}, "SMALLE.FON", "Windows for Workgroups 3.11 (U.S.) disk #6" },
        { 122, 0, {}, "SYMBOLF.FON", "Windows 3.1 (U.S.) disk #5 (3.50 inch) or disk #3 (5.25 inch)" },
        // Big5 for the Chinese edition.
        { 121, 2, {}, "SSERIFE.FON", "\xA4\xA4\xA4\xE5 Windows 3.1 \xBA\xCF\xA4\xF9 #A" },
        // The Japanese edition: its own fonts first, its own system fonts, Shift-JIS labels.
        { 121, 4, { "GSYS16.FOD", "j18sys.fon", "j18fix.fon", "j18oem.fon", "SSERIFE.FON", "COURE.FON", "SERIFE.FON", "SYMBOLE.FON", "SMALLE.FON" },
            "GSYS16.FOD", "Microsoft Windows 3.1 \xC3\xDE\xA8\xBD\xB8 #2" },
        { 122, 4, { "GSYS20.FOD", "j22sys.fon", "j22fix.fon", "j22oem.fon", "SYMBOLF.FON", "SSERIFF.FON", "SERIFF.FON", "COURF.FON", "SMALLF.FON" },
            "COURF.FON", "Microsoft Windows 3.1 \xC3\xDE\xA8\xBD\xB8 #8" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.font) + " type " + std::to_string(c.windows_type) + " " + c.probe);
        reset_program();
        ModeState.FontID = c.font;
        ModeState.JapaneseFlag = c.windows_type == 4;
        vqmode::WindowsType = c.windows_type;
        ASSERT_EQ(vqmode::BuildCopyList(), 1);
        auto names = listed_names();
        // Three driver files, five fonts in the chosen size and three system fonts make 11
        // entries; the Japanese edition adds its .FOD file for 12. The total also catches an entry
        // that is listed twice or left out in rows that give no names.
        ASSERT_EQ(names.size(), 3 + 5 + 3u + (c.windows_type == 4 ? 1 : 0));
        // The mode left by reset_program puts driver, VxD and grabber in the first three places,
        // so the fonts start at index 3.
        if (!c.names.empty()) {
            EXPECT_EQ(std::vector<std::string>(names.begin() + 3, names.end()), c.names);
        }
        EXPECT_EQ(label_of(c.probe), c.label);
    }
}

TEST_F(ConfigMachine, OnlyFilesTheSearchDoesNotSeeAreListed)
{
    // Hidden and system files are invisible to a search with mask 0, so they are copied;
    // read-only and archive files are seen and left alone.
    using namespace pc::dos;
    // The six names belong to the set that the fixture's default mode asks for, so no mode has to
    // be chosen here. A file missing from that set would never be listed, whatever its attributes.
    struct Case {
        char const* name;
        std::uint8_t attributes;
        bool listed;
    } const cases[] = {
        { "S3TRIO.DRV", 0, false },
        { "VDDS3764.386", AttrReadOnly, false },
        { "S3911GRB.3GR", AttrArchive, false },
        { "VGASYS.FON", AttrHidden, true },
        { "VGAFIX.FON", AttrSystem, true },
        { "VGAOEM.FON", AttrHidden | AttrReadOnly, true },
    };
    // All files are in place before the single BuildCopyList call, which looks at the directory as
    // it finds it.
    for (auto const& c : cases) {
        put(std::string("C/WINDOWS/SYSTEM/") + c.name, "file");
        m_dos.dos.set_attributes(std::string("C:\\WINDOWS\\SYSTEM\\") + c.name, c.attributes);
    }
    ASSERT_EQ(vqmode::BuildCopyList(), 1);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory names are in upper case but these entries are listed in lower case, and
        // label_of is case-sensitive. AnsiLower works in place, hence the copy; an 8.3 name takes
        // at most 12 characters and the terminator.
        char lower[16];
        lstrcpy(lower, c.name);
        AnsiLower(lower);
        EXPECT_EQ(label_of(lower) != "<not listed>", c.listed);
    }
}

TEST_F(ConfigMachine, EverythingInPlaceLeavesTheListEmpty)
{
    for (char const* f : { "s3trio.drv", "vdds3764.386", "s3911grb.3gr", "vgasys.fon", "vgafix.fon", "vgaoem.fon",
             "SSERIFE.FON", "COURE.FON", "SERIFE.FON", "SYMBOLE.FON", "SMALLE.FON" })
        put(std::string("C/WINDOWS/SYSTEM/") + f, "file");
    // Nothing to copy still counts as success. CopyLast is -1 after a refused Windows version too,
    // so the return value is what tells the two apart.
    EXPECT_EQ(vqmode::BuildCopyList(), 1);
    EXPECT_EQ(vqmode::CopyLast, -1);
}

TEST_F(ConfigMachine, WindowsBelow310GetsTheVersionMessageAndNoList)
{
    struct Case {
        char const* version;
        short windows_type;
        int result;
        char const* text;
        char const* caption;
    } const cases[] = {
        { "3.00", 0, 0, "Incorrect Windows version", "Vistrel Q472 Setup" },
        { "3.00", 2, 0, "Windows \xAA\xA9\xA5\xBB\xBF\xF9\xBB\x7E.", "Vistrel Q472 \xA8\x74\xB2\xCE\xB3\x5D\xA9\x77" },
        { "3.10", 3, 1, nullptr, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " type " + std::to_string(c.windows_type));
        pc::Profile profile;
        profile.windows_version = c.version;
        make_machine(profile);
        // Both start at values the call cannot leave behind, so a program that never got as far as
        // BuildCopyList fails the checks.
        int result = -1;
        short last = -2;
        auto boxes = run_program([&] {
            vqmode::WindowsType = c.windows_type;
            result = vqmode::BuildCopyList();
            last = vqmode::CopyLast;
        });
        EXPECT_EQ(result, c.result);
        if (c.text) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.text);
            EXPECT_EQ(boxes[0].caption, c.caption);
            EXPECT_EQ(boxes[0].style, 16u);
            EXPECT_EQ(last, -1);
        } else {
            EXPECT_TRUE(boxes.empty());
            // Index 10 means 11 entries: three driver files, five fonts and three system fonts.
            EXPECT_EQ(last, 10);
        }
    }
}

// The list holds 128 entries, indices 0 to 127. The loop makes 130 attempts, so i = 127 is the
// last that fits and 128 and 129 are refused, which shows that the error repeats and is not
// reported just once.
TEST_F(ConfigMachine, The129thEntryIsAnInternalError)
{
    int results[130] = {};
    short last = -2;
    std::string first, final_entry;
    auto boxes = run_program([&] {
        for (int i = 0; i < 130; ++i) {
            char name[16];
            wsprintf(name, "F%d.FON", i);
            results[i] = vqmode::AddCopyEntry(vqmode::szSystemDir, name, "disk");
        }
        last = vqmode::CopyLast;
        first = vqmode::CopyList[0].FileName;
        final_entry = vqmode::CopyList[127].FileName;
    });
    EXPECT_EQ(results[127], 1);
    EXPECT_EQ(results[128], 0);
    EXPECT_EQ(results[129], 0);
    // Refused entries neither move CopyLast nor overwrite the last one stored, which is still
    // F127.FON.
    EXPECT_EQ(last, 127);
    EXPECT_EQ(first, "F0.FON");
    EXPECT_EQ(final_entry, "F127.FON");
    // One box for each of the two refused calls.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Internal error");
    EXPECT_EQ(boxes[0].style, 16u);
}
