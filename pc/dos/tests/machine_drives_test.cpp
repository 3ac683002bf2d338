// The drives of a machine directory: C/ as C:, the floppy library, the disks in A: and B:
// recorded in state.ini, and the capacities of machine.ini.
#include "pc/dos/dos_env.h"
#include "pc/machine_dir.h"

#include "dos_fixture.h"

using namespace pc::dos;
using pc::dos::testing::TempDos;

namespace {

// Creates the directory, fills its library and then opens it anew. Each disk is a folder named by
// its id, with the visible name in .label and the id repeated in README.TXT, so a test can tell
// which disk DOS is reading. The checks use EXPECT because ASSERT cannot be used in a function
// that returns a value.
std::unique_ptr<pc::MachineDir> make_machine_dir(TempDos& t, pc::Profile const& profile)
{
    std::string error;
    auto root = t.root() / "machine";
    EXPECT_TRUE(pc::MachineDir::create(root, profile, {}, error)) << error;
    for (auto [id, label] : { std::pair { "utility", "Vistrel Q472 Utility and Driver Disk" },
             std::pair { "us-1", "Windows 3.1 (U.S.) disk #1" },
             std::pair { "ja-2", "Microsoft Windows 3.1 ﾃﾞｨｽｸ #2" } }) {
        t.put(std::string("machine/floppies/") + id + "/.label", std::string(label) + "\n");
        t.put(std::string("machine/floppies/") + id + "/README.TXT", id);
    }
    auto dir = pc::MachineDir::open(root, error);
    EXPECT_TRUE(dir.has_value()) << error;
    return std::make_unique<pc::MachineDir>(std::move(*dir));
}

}

TEST(MachineDrives, FloppiesAreFoundByIdOrLabelIgnoringCase)
{
    TempDos t;
    auto dir = make_machine_dir(t, {});
    auto all = list_floppies(dir->floppies());
    ASSERT_EQ(all.size(), 3u);
    // The list is sorted by id, so ja-2 comes first although it was added last. The line break
    // written after the label is not part of the label.
    EXPECT_EQ(all[0].id, "ja-2");
    EXPECT_EQ(all[0].label, "Microsoft Windows 3.1 ﾃﾞｨｽｸ #2");
    // The id or the label has to match as a whole; the beginning of a label finds nothing. The two
    // dots name a real folder on the host but are no disk of the library.
    struct Case {
        char const* text;
        char const* id; // nullptr: none
    } const cases[] = {
        { "utility", "utility" },
        { "UTILITY", "utility" },
        { "Vistrel Q472 Utility and Driver Disk", "utility" },
        { "vistrel q472 utility and driver disk", "utility" },
        { "Microsoft Windows 3.1 ﾃﾞｨｽｸ #2", "ja-2" },
        { "Windows 3.1 (U.S.) disk #2", nullptr },
        { "Vistrel Q472 Utility", nullptr },
        { "..", nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto f = find_floppy(dir->floppies(), c.text);
        EXPECT_EQ(f ? f->id : std::string("<none>"), c.id ? c.id : "<none>");
    }
}

// insert_floppy and eject_floppy record the disk in the state and, when given a DOS, change its
// drives at once.
TEST(MachineDrives, InsertAndEjectReachTheRunningDosAndStateIni)
{
    TempDos t;
    pc::Profile profile;
    profile.floppy_b_kb = 720;
    profile.drive_c_kb = 2048;
    auto dir = make_machine_dir(t, profile);
    std::string error;
    // With no DOS running the choice is just recorded, and make_dos below puts that disk into the
    // drive. The drive letter may be in either case.
    ASSERT_TRUE(insert_floppy(*dir, nullptr, 'a', "Windows 3.1 (U.S.) disk #1", error)) << error;
    auto dos = make_dos(*dir);
    EXPECT_EQ(dos->drive('A')->disk_id(), "us-1");
    EXPECT_FALSE(dos->drive('B')->has_disk());
    // Profile sizes are in units of 1024 bytes: 720 becomes 737280 bytes.
    EXPECT_EQ(dos->drive('B')->capacity(), 720u * 1024);
    EXPECT_EQ(dos->drive('C')->capacity(), 2048u * 1024);
    std::string bytes;
    EXPECT_EQ(dos->read_file("A:\\README.TXT", bytes), Error::None);
    EXPECT_EQ(bytes, "us-1");
    // The same disk moved to B: leaves A: empty.
    ASSERT_TRUE(insert_floppy(*dir, dos.get(), 'B', "us-1", error)) << error;
    EXPECT_FALSE(dos->drive('A')->has_disk());
    EXPECT_EQ(dos->read_file("B:\\README.TXT", bytes), Error::None);
    EXPECT_EQ(inserted_floppy(*dir, 'A'), "");
    EXPECT_EQ(inserted_floppy(*dir, 'B'), "us-1");
    // Drive C: takes no floppies, even when the disk exists in the library.
    EXPECT_FALSE(insert_floppy(*dir, dos.get(), 'C', "utility", error));
    EXPECT_FALSE(insert_floppy(*dir, dos.get(), 'A', "no such disk", error));
    EXPECT_NE(error.find("no such disk"), std::string::npos);
    ASSERT_TRUE(eject_floppy(*dir, dos.get(), 'B', error));
    EXPECT_EQ(dos->read_file("B:\\README.TXT", bytes), Error::NotReady);
    EXPECT_EQ(inserted_floppy(*dir, 'B'), "");
}

// The ids are written straight into the state, past the lookup insert_floppy does, as a state file
// edited by hand would have them. make_dos must check them again.
TEST(MachineDrives, ARecordedIdThatLeavesTheLibraryIsNoDisk)
{
    TempDos t;
    auto dir = make_machine_dir(t, {});
    // Gives ../C a real folder with a file in it, so the drive has to stay empty because of the id
    // and not because the folder is missing.
    t.put("machine/C/SECRET.TXT", "c drive");
    for (char const* id : { "..", "../C", "missing" }) {
        SCOPED_TRACE(id);
        dir->state().set("drives", "a", id);
        auto dos = make_dos(*dir);
        EXPECT_FALSE(dos->drive('A')->has_disk());
    }
}

// Both keys end up in the same unit: c_mb is multiplied by 1024, so 40 gives 40960. Zero, text
// that is no number and an unknown key are errors, not silently ignored.
TEST(MachineDrives, DriveCCapacityComesFromMachineIni)
{
    struct Case {
        char const* key;
        char const* value;
        std::optional<unsigned> kb;
        bool ok;
    } const cases[] = {
        { "c_kb", "1000", 1000, true },
        { "c_mb", "40", 40 * 1024, true },
        { "c_kb", "0", std::nullopt, false },
        { "c_mb", "lots", std::nullopt, false },
        { "other", "1", std::nullopt, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        pc::Ini ini;
        ini.set("drives", c.key, c.value);
        std::string error;
        auto p = pc::Profile::from_ini(ini, error);
        EXPECT_EQ(error.empty(), c.ok) << error;
        // A profile from a rejected file is not looked at; the error text alone tells the caller
        // about the failure.
        if (c.ok) {
            EXPECT_EQ(p.drive_c_kb, c.kb);
        }
    }
}
