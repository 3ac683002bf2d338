// Directory search with wildcards and attribute masks; attributes kept in .attrib.
#include "dos_fixture.h"

using namespace pc::dos;
using pc::dos::testing::TempDos;

namespace {

// Joins the matches with single spaces in the order the search returns them, so a test checks
// names and order in one comparison. A failing find_first gives its DOS error number as text; an
// error from find_next just ends the list.
std::string find_all(DosSystem& dos, std::string const& pattern, std::uint8_t mask)
{
    FindResult r;
    // The search state: find_first fills it and each find_next continues from it, so the same
    // variable must be passed throughout.
    std::uint32_t s = 0;
    std::string out;
    Error e = dos.find_first(pattern, mask, r, s);
    if (e != Error::None)
        return "error " + std::to_string(code(e));
    // The body runs before find_next because find_first has already put the first match in r.
    do {
        if (!out.empty())
            out += ' ';
        out += r.name;
    } while (dos.find_next(s, r) == Error::None);
    return out;
}

class FindFixture : public ::testing::Test {
protected:
    // The host names mix upper and lower case to show that listings come out folded and sorted.
    // not_8dot3_name.txt has no DOS name and must be missing from every listing below.
    void SetUp() override
    {
        for (char const* f : { "C/W/zeta.3gr", "C/W/ALPHA.TXT", "C/W/ro.txt", "C/W/HID.TXT", "C/W/SYS.TXT",
                 "C/W/arch.txt", "C/W/not_8dot3_name.txt" })
            t.put(f, "1234");
        // A directory with a .TXT ending shows that *.TXT leaves directories out because of their
        // attribute, not their name.
        std::filesystem::create_directories(t.c() / "W" / "SUBDIR.TXT");
        std::filesystem::create_directories(t.c() / "W" / "HIDDIR");
        // Attributes are set through DOS rather than on the host, so .attrib is written and later
        // tests can read it back.
        ASSERT_EQ(t.dos.set_attributes("C:\\W\\RO.TXT", AttrReadOnly), Error::None);
        ASSERT_EQ(t.dos.set_attributes("C:\\W\\HID.TXT", AttrHidden), Error::None);
        ASSERT_EQ(t.dos.set_attributes("C:\\W\\SYS.TXT", AttrSystem | AttrReadOnly), Error::None);
        ASSERT_EQ(t.dos.set_attributes("C:\\W\\HIDDIR", AttrHidden), Error::None);
    }
    TempDos t;
};

}

// The mask adds entries: hidden, system and directory entries appear when each of their special
// bits is in it, so HIDDIR needs both AttrDirectory and AttrHidden. Read-only and archive bits
// exclude nothing. The dot entries come with AttrDirectory in a subdirectory but not in the root.
// Error 2 means nothing qualified, error 3 that the directory itself is missing.
TEST_F(FindFixture, AttributeMaskDecidesWhichEntriesQualify)
{
    struct Case {
        char const* pattern;
        std::uint8_t mask;
        char const* found;
    } const cases[] = {
        { "C:\\W\\*.*", 0, "ALPHA.TXT ARCH.TXT RO.TXT ZETA.3GR" },
        { "C:\\W\\*.*", AttrReadOnly | AttrArchive, "ALPHA.TXT ARCH.TXT RO.TXT ZETA.3GR" },
        { "C:\\W\\*.*", AttrHidden, "ALPHA.TXT ARCH.TXT HID.TXT RO.TXT ZETA.3GR" },
        { "C:\\W\\*.*", AttrSystem, "ALPHA.TXT ARCH.TXT RO.TXT SYS.TXT ZETA.3GR" },
        { "C:\\W\\*.*", AttrDirectory, ". .. ALPHA.TXT ARCH.TXT RO.TXT SUBDIR.TXT ZETA.3GR" },
        { "C:\\W\\*.*", AttrDirectory | AttrHidden,
            ". .. ALPHA.TXT ARCH.TXT HID.TXT HIDDIR RO.TXT SUBDIR.TXT ZETA.3GR" },
        { "C:\\W\\*.TXT", 0, "ALPHA.TXT ARCH.TXT RO.TXT" },
        { "C:\\W\\*.3G?", 0, "ZETA.3GR" },
        { "c:\\w\\hid.txt", 0, "error 2" },
        { "C:\\W\\SUBDIR.TXT", 0, "error 2" },
        { "C:\\W\\NOPE.*", 0, "error 2" },
        { "C:\\NODIR\\*.*", 0, "error 3" },
        { "C:\\*.*", AttrDirectory, "W" },
        { "C:\\W\\", 0, "error 2" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " mask " + std::to_string(c.mask));
        EXPECT_EQ(find_all(t.dos, c.pattern, c.mask), c.found);
    }
}

TEST_F(FindFixture, MatchesCarrySizeAttributesAndDate)
{
    FindResult r;
    std::uint32_t s;
    ASSERT_EQ(t.dos.find_first("C:\\W\\RO.TXT", 0, r, s), Error::None);
    EXPECT_EQ(r.size, 4u);
    EXPECT_EQ(r.attributes, AttrReadOnly);
    // A DOS date holds the years since 1980 from bit 9 upwards, so 40 stands for 2020.
    EXPECT_GE(r.date >> 9, 40); // written now, so after 2020
    ASSERT_EQ(t.dos.find_first("C:\\W\\ALPHA.TXT", 0, r, s), Error::None);
    EXPECT_EQ(r.attributes, AttrArchive);
    EXPECT_EQ(t.dos.find_next(s, r), Error::NoMoreFiles);
    // Asking again after the end must give the same answer; a finished search does not start over.
    EXPECT_EQ(t.dos.find_next(s, r), Error::NoMoreFiles);
}

TEST_F(FindFixture, AttributesTravelWithTheFolderAndAreHonoured)
{
    // The key is the DOS path below the drive root in upper case, although the host file is named
    // ro.txt.
    EXPECT_NE(t.get("C/.attrib").find("W\\RO.TXT=R"), std::string::npos);
    // A second DOS over the same folder sees the same attributes.
    DosSystem other;
    other.drive('C')->insert(t.c());
    std::uint8_t a = 0;
    EXPECT_EQ(other.get_attributes("C:\\W\\SYS.TXT", a), Error::None);
    EXPECT_EQ(a, AttrSystem | AttrReadOnly);
    Error e;
    EXPECT_EQ(other.open("C:\\W\\RO.TXT", Access::Write, e), -1);
    EXPECT_EQ(e, Error::AccessDenied);
    EXPECT_EQ(other.open("C:\\W\\RO.TXT", Access::ReadWrite, e), -1);
    int h = other.open("C:\\W\\RO.TXT", Access::Read, e);
    // Handles 0 to 4 are the standard DOS devices, so an opened file gets 5 or higher.
    EXPECT_GE(h, 5);
    other.close(h);
    // Create would empty an existing file, so the read-only bit must stop it as it stops remove
    // and replace_file. The host content is checked after all three attempts.
    EXPECT_EQ(other.create("C:\\W\\RO.TXT", 0, e), -1);
    EXPECT_EQ(other.remove("C:\\W\\RO.TXT"), Error::AccessDenied);
    EXPECT_EQ(other.replace_file("C:\\W\\RO.TXT", "new"), Error::AccessDenied);
    EXPECT_EQ(t.get("C/W/ro.txt"), "1234");
    // Hidden files open normally; only the search leaves them out.
    h = other.open("C:\\W\\HID.TXT", Access::ReadWrite, e);
    EXPECT_GE(h, 5);
    other.close(h);
    // Clearing the attribute is what allows the remove that follows. Afterwards no entry for the
    // name may remain in .attrib, or a later file of that name could inherit it.
    EXPECT_EQ(other.set_attributes("C:\\W\\RO.TXT", 0), Error::None);
    EXPECT_EQ(other.remove("C:\\W\\RO.TXT"), Error::None);
    EXPECT_EQ(t.get("C/.attrib").find("RO.TXT"), std::string::npos);
}

// The attribute entry is stored under the path, so a rename has to move it along with the host
// file.
TEST_F(FindFixture, RenameCarriesAttributesAndRefusesExistingTargets)
{
    EXPECT_EQ(t.dos.rename("C:\\W\\HID.TXT", "C:\\W\\HID2.TXT"), Error::None);
    std::uint8_t a = 0;
    EXPECT_EQ(t.dos.get_attributes("C:\\W\\HID2.TXT", a), Error::None);
    EXPECT_EQ(a, AttrHidden);
    EXPECT_TRUE(t.exists("C/W/HID2.TXT"));
    // The rows run in order on one folder. The successful rename of ALPHA.TXT must stay last,
    // since earlier rows use that file as their source. Moving C:\W below itself is refused, and a
    // target on the empty drive A: reports a different device rather than a drive that is not
    // ready.
    struct Case {
        char const* from;
        char const* to;
        Error error;
    } const cases[] = {
        { "C:\\W\\ALPHA.TXT", "C:\\W\\ARCH.TXT", Error::AccessDenied },
        { "C:\\W\\NONE.TXT", "C:\\W\\X.TXT", Error::FileNotFound },
        { "C:\\W\\ALPHA.TXT", "A:\\ALPHA.TXT", Error::NotSameDevice },
        { "C:\\W\\ALPHA.TXT", "C:\\NODIR\\ALPHA.TXT", Error::PathNotFound },
        { "C:\\W", "C:\\W\\SUBDIR.TXT\\W", Error::AccessDenied },
        { "C:\\W\\ALPHA.TXT", "C:\\W\\BETA.TXT", Error::None },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(t.dos.rename(c.from, c.to), c.error);
    }
    EXPECT_TRUE(t.exists("C/W/BETA.TXT"));
    EXPECT_FALSE(t.exists("C/W/ALPHA.TXT"));
}

// The steps build on each other: NEWDIR must exist before the second make_directory can be
// refused, and that refusal ignores case. W is refused because it has contents. NEWDIR cannot be
// removed while it is the current directory, so the test goes back to the root before the final
// removal.
TEST_F(FindFixture, DirectoriesAreMadeAndRemovedAsDosDoes)
{
    EXPECT_EQ(t.dos.make_directory("C:\\NEWDIR"), Error::None);
    EXPECT_TRUE(std::filesystem::is_directory(t.c() / "NEWDIR"));
    EXPECT_EQ(t.dos.make_directory("C:\\newdir"), Error::AccessDenied);
    EXPECT_EQ(t.dos.make_directory("C:\\NO\\SUB"), Error::PathNotFound);
    EXPECT_EQ(t.dos.remove_directory("C:\\W"), Error::AccessDenied);
    EXPECT_EQ(t.dos.remove("C:\\NEWDIR"), Error::AccessDenied);
    EXPECT_EQ(t.dos.change_directory("C:\\NEWDIR"), Error::None);
    EXPECT_EQ(t.dos.remove_directory("C:\\NEWDIR"), Error::CurrentDirectory);
    EXPECT_EQ(t.dos.change_directory("\\"), Error::None);
    EXPECT_EQ(t.dos.remove_directory("C:\\NEWDIR"), Error::None);
    EXPECT_FALSE(t.exists("C/NEWDIR"));
}
