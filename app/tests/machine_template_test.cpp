// A machine made by `q472 new`: drive C, the floppy library with its labels and compressed
// files, the utility disk in A:, the default monitor EDID, and the edid command.
#include "app/command.h"
#include "app/default_edid.h"
#include "app/machine_template.h"
#include "pc/ini.h"
#include "win16/host/lz.h"
#include "win16/host/programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fnmatch.h>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Makes machines by calling the command code in process and compares the resulting files with the
// source template and with the tables below. The NewUsMachine tests share one machine, built once
// for the suite, and must only read it; the other tests build their own in a temporary directory
// that goes away with them. Files on the floppies may be stored compressed, so the helpers look
// them up and name them as they are after expansion. The last groups check the default EDID, the
// edid command, the merging of INI texts, and the refusal of broken manifests by
// finish_template().
fs::path const TemplateDir = fs::path(Q472_SOURCE_DIR) / "template";

// An empty result means that the file could not be opened; a file of no bytes gives an empty
// vector. Comparing with the optional therefore fails for a missing file instead of taking it for
// an empty one.
std::optional<Bytes> read_file(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return std::nullopt;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces an existing file whole. The parent directory must already be there, since a stream does
// not create it.
void write_file(fs::path const& p, Bytes const& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as empty text here, so a test that needs the file to exist has to check for
// that separately.
std::string text_of(fs::path const& p)
{
    auto b = read_file(p);
    return b ? std::string(b->begin(), b->end()) : std::string();
}

// Owns one newly made directory and removes it with everything in it at the end of its scope.
// path() is empty when the directory could not be made.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp() writes the chosen name over the six X characters, so it needs a string that
        // can be changed and not a temporary or a literal.
        std::string tmpl = (fs::temp_directory_path() / "q472-template-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        if (made)
            m_path = made;
    }
    ~TempDir()
    {
        // With an error_code, remove_all() reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    fs::path const& path() const { return m_path; }

private:
    fs::path m_path;
};

// Runs the command inside the test process and returns its exit code, so no built tool or shell is
// needed.
int q472(std::vector<std::string> args) { return app::run(args); }

// A new machine of one edition in a temporary directory.
struct NewMachine {
    // Holds root inside it, so the machine lives exactly as long as this struct.
    TempDir tmp;
    fs::path root;
    int exit_code = -1;

    explicit NewMachine(std::string const& edition = "us", std::vector<std::string> extra = {})
    {
        // The directory pc does not exist yet: the command has to create it.
        root = tmp.path() / "pc";
        std::vector<std::string> args { "new", "--machine", root.string(), "--edition", edition };
        // Extra options follow the fixed ones, for example --edid and a path.
        args.insert(args.end(), extra.begin(), extra.end());
        // The constructor only records the code, since a fatal assertion cannot be used here. A
        // test checks it before relying on the files.
        exit_code = q472(args);
    }
};

// A file of a distribution disk as a program copying it sees it: the plain name, or the
// underscore name expanded. The compressed header must record the letter it replaced.
std::optional<Bytes> disk_file(fs::path const& disk, std::string const& name)
{
    // A plain copy wins over a compressed one. INSTALL.EXE, for one, is found this way.
    if (auto plain = read_file(disk / name))
        return plain;
    char replaced = 0;
    // For VGA.DRV the name looked up is VGA.DR_ and replaced becomes V, the letter the header must
    // also hold.
    auto packed = read_file(disk / win16::host::szdd_compressed_name(name, &replaced));
    if (!packed)
        return std::nullopt;
    win16::host::SzddHeader header;
    // These are EXPECT checks because ASSERT needs a function that returns void. A bad header is
    // thus reported, and the copy is still tried.
    EXPECT_TRUE(win16::host::parse_szdd_header(*packed, header)) << name;
    EXPECT_EQ(header.last_char, replaced) << name;
    win16::host::MemoryReader in(*packed);
    win16::host::VectorWriter out;
    auto outcome = win16::host::szdd_copy(in, out);
    EXPECT_EQ(outcome.result, win16::host::SzddCopyResult::Ok) << name;
    // Without this check, plain bytes stored under an underscore name could pass as a compressed
    // file.
    EXPECT_TRUE(outcome.compressed) << name;
    return out.bytes();
}

// The name a compressed file will have once expanded ("VGA.DR_" stored for "VGA.DRV");
// the template's manifest says which letter, so read it from the header.
std::string expanded_name(fs::path const& file)
{
    std::string name = file.filename().string();
    // Only a name ending in an underscore can stand for a compressed file; others are returned as
    // they are.
    if (name.empty() || name.back() != '_')
        return name;
    auto bytes = read_file(file);
    win16::host::SzddHeader header;
    // A file without a readable header, or with no letter recorded, keeps its underscore name. It
    // then fails to match the expected name instead of being skipped.
    if (!bytes || !win16::host::parse_szdd_header(*bytes, header) || header.last_char == 0)
        return name;
    name.back() = header.last_char;
    return name;
}

std::set<std::string> files_of(fs::path const& dir, bool expand_names)
{
    std::set<std::string> out;
    // Looks at one level only and leaves out .label, which belongs to the disk's description and
    // not to its contents.
    for (auto const& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != ".label")
            out.insert(expand_names ? expanded_name(e.path()) : e.path().filename().string());
    return out;
}

std::string label_of(fs::path const& disk)
{
    // A disk without a .label gives an empty string, which matches no entry in Labels.
    std::string s = text_of(disk / ".label");
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// Which 3.50-inch disk of each edition holds each file, by the Windows disk table; the
// Japanese font drivers are on the disk the Japanese font label names.
struct Placement {
    char const* file;
    // In this and the following columns, a null pointer means that the edition's disks do not
    // carry the file.
    char const* us;
    char const* de;
    char const* zh;
    char const* wfw;
    char const* ja;
};

// Serves in both directions: each non-null cell is a file that must be on that disk, and all cells
// naming a disk together are the whole of its contents. A new file in the template's Windows disks
// therefore needs a row here.
Placement const DiskTable[] = {
    { "VGA.3GR", "us-disk1", "de-disk1", "zh-disk1", "wfw-disk2", "ja-disk3" },
    { "VGA.DRV", "us-disk2", "de-disk2", "zh-disk5", "wfw-disk2", "ja-disk3" },
    { "VGASYS.FON", "us-disk1", "de-disk2", "zh-disk1", "wfw-disk2", nullptr },
    { "VGAFIX.FON", "us-disk2", "de-disk2", "zh-disk2", "wfw-disk2", nullptr },
    { "VGAOEM.FON", "us-disk2", "de-disk2", "zh-disk2", "wfw-disk2", nullptr },
    { "J18SYS.FON", nullptr, nullptr, nullptr, nullptr, "ja-disk2" },
    { "J18FIX.FON", nullptr, nullptr, nullptr, nullptr, "ja-disk2" },
    { "J18OEM.FON", nullptr, nullptr, nullptr, nullptr, "ja-disk2" },
    { "SSERIFE.FON", "us-disk5", "de-disk5", "zh-diska", "wfw-disk5", "ja-disk8" },
    { "COURE.FON", "us-disk5", "de-disk5", "zh-diskb", "wfw-disk6", "ja-disk8" },
    { "SERIFE.FON", "us-disk5", "de-disk5", "zh-diskb", "wfw-disk5", "ja-disk8" },
    { "SYMBOLE.FON", "us-disk5", "de-disk5", "zh-diskb", "wfw-disk5", "ja-disk8" },
    { "SMALLE.FON", "us-disk5", "de-disk5", "zh-diskb", "wfw-disk6", "ja-disk8" },
    { "SYMBOLF.FON", "us-disk5", "de-disk5", "zh-diska", "wfw-disk5", "ja-disk8" },
    { "SSERIFF.FON", "us-disk5", "de-disk5", "zh-diska", "wfw-disk5", "ja-disk8" },
    { "SERIFF.FON", "us-disk5", "de-disk5", "zh-diska", "wfw-disk5", "ja-disk8" },
    { "COURF.FON", "us-disk5", "de-disk5", "zh-diskb", "wfw-disk6", "ja-disk8" },
    { "SMALLF.FON", "us-disk5", "de-disk5", "zh-diskb", "wfw-disk6", "ja-disk8" },
    { "8514SYS.FON", "us-disk1", "de-disk1", "zh-disk2", "wfw-disk2", nullptr },
    { "8514FIX.FON", "us-disk2", "de-disk2", "zh-disk2", "wfw-disk2", nullptr },
    { "8514OEM.FON", "us-disk2", "de-disk2", "zh-disk2", "wfw-disk2", nullptr },
    { "J22SYS.FON", nullptr, nullptr, nullptr, nullptr, "ja-disk2" },
    { "J22FIX.FON", nullptr, nullptr, nullptr, nullptr, "ja-disk2" },
    { "J22OEM.FON", nullptr, nullptr, nullptr, nullptr, "ja-disk2" },
    { "GSYS16.FOD", nullptr, nullptr, nullptr, nullptr, "ja-disk2" },
    { "GSYS20.FOD", nullptr, nullptr, nullptr, nullptr, "ja-disk2" },
};

// The keys are the directory names under floppies, and the map is the complete list of them: the
// utility disk and the Windows disks that DiskTable names. Labels are compared as UTF-8 bytes.
std::map<std::string, std::string> const Labels = {
    { "utility", "Vistrel Q472 Utility and Driver Disk" },
    { "us-disk1", "Windows 3.1 (U.S.) disk #1" },
    { "us-disk2", "Windows 3.1 (U.S.) disk #2" },
    { "us-disk5", "Windows 3.1 (U.S.) disk #5" },
    { "de-disk1", "Windows 3.1 (German) disk #1" },
    { "de-disk2", "Windows 3.1 (German) disk #2" },
    { "de-disk5", "Windows 3.1 (German) disk #5" },
    { "zh-disk1", "中文 Windows 3.1 磁片 #1" },
    { "zh-disk2", "中文 Windows 3.1 磁片 #2" },
    { "zh-disk5", "中文 Windows 3.1 磁片 #5" },
    { "zh-diska", "中文 Windows 3.1 磁片 #A" },
    { "zh-diskb", "中文 Windows 3.1 磁片 #B" },
    { "wfw-disk2", "Windows for Workgroups 3.11 (U.S.) disk #2" },
    { "wfw-disk5", "Windows for Workgroups 3.11 (U.S.) disk #5" },
    { "wfw-disk6", "Windows for Workgroups 3.11 (U.S.) disk #6" },
    { "ja-disk2", "Microsoft Windows 3.1 ﾃﾞｨｽｸ #2" },
    { "ja-disk3", "Microsoft Windows 3.1 ﾃﾞｨｽｸ #3" },
    { "ja-disk8", "Microsoft Windows 3.1 ﾃﾞｨｽｸ #8" },
};

// Builds the machine once for all tests of the suite, since they only look at it. A test that
// changed a file would affect those that run after it.
class NewUsMachine : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_machine = new NewMachine("us"); }
    static void TearDownTestSuite()
    {
        delete s_machine;
        s_machine = nullptr;
    }
    static fs::path const& root() { return s_machine->root; }
    static fs::path floppy(std::string const& id) { return root() / "floppies" / id; }
    static NewMachine* s_machine;
};

NewMachine* NewUsMachine::s_machine = nullptr;

}

TEST_F(NewUsMachine, IsCreated) { ASSERT_EQ(s_machine->exit_code, 0); }

TEST_F(NewUsMachine, LibraryHoldsExactlyTheLabelledDisks)
{
    // Every entry under floppies goes into the map, so comparing it with Labels finds a missing
    // disk, an extra one and a wrong label alike.
    std::map<std::string, std::string> found;
    for (auto const& e : fs::directory_iterator(root() / "floppies"))
        found[e.path().filename().string()] = label_of(e.path());
    EXPECT_EQ(found, Labels);
}

TEST_F(NewUsMachine, WindowsDisksHoldTheFilesTheDiskTableAssignsThem)
{
    // Filled while the rows are checked and then used for the reverse test. us-disk1, for example,
    // ends up with VGA.3GR, VGASYS.FON and 8514SYS.FON.
    std::map<std::string, std::set<std::string>> expected;
    for (auto const& row : DiskTable) {
        for (char const* disk : { row.us, row.de, row.zh, row.wfw, row.ja }) {
            if (!disk)
                continue;
            expected[disk].insert(row.file);
            SCOPED_TRACE(std::string(disk) + " " + row.file);
            auto bytes = disk_file(floppy(disk), row.file);
            ASSERT_TRUE(bytes);
            // The template keeps its files uncompressed under their full names, so the expanded
            // bytes must equal the source exactly.
            EXPECT_EQ(*bytes, read_file(TemplateDir / "floppies" / disk / row.file));
        }
    }
    for (auto const& [disk, names] : expected) {
        SCOPED_TRACE(disk);
        // The names are expanded before comparing, because the table lists VGA.DRV where the disk
        // may hold VGA.DR_. An extra file fails here, though the loop above would not notice it.
        EXPECT_EQ(files_of(floppy(disk), true), names);
    }
}

TEST_F(NewUsMachine, DistributionDisksStoreMostFilesCompressed)
{
    for (auto const& [disk, label] : Labels) {
        SCOPED_TRACE(disk);
        auto stored = files_of(floppy(disk), false);
        std::size_t packed = 0;
        for (auto const& n : stored)
            packed += n.back() == '_';
        // Asks for more than half. Of three files, two packed ones pass (4 > 3); of four, two do
        // not (4 > 4).
        EXPECT_GT(packed * 2, stored.size());
    }
}

TEST_F(NewUsMachine, UtilityDiskMatchesEveryInstallerPattern)
{
    // The names are taken as stored, because the patterns have to match those. The last letter is
    // left open, so *.DR? accepts both NORR.DRV and NORR.DR_.
    auto names = files_of(floppy("utility"), false);
    for (char const* pattern : { "*.3G?", "*.38?", "*.DR?", "VQ*.*", "*.DL?", "DIM*.EX?" }) {
        SCOPED_TRACE(pattern);
        std::size_t matches = 0;
        // fnmatch() returns 0 for a match, and with no flags it distinguishes upper and lower
        // case.
        for (auto const& n : names)
            matches += fnmatch(pattern, n.c_str(), 0) == 0;
        EXPECT_GE(matches, 1u);
    }
}

TEST_F(NewUsMachine, UtilityDiskHoldsEveryDriverSetFileAndTheProgramsAsModules)
{
    for (char const* name : { "S3TRIO.DRV", "NORR.DRV", "S3VSND24.DRV", "VDDS3764.386", "VDDS3NEW.386",
             "VDDS3.386", "S3911GRB.3GR", "S3ASNGRB.3GR", "S3VGA.3GR" }) {
        SCOPED_TRACE(name);
        auto bytes = disk_file(floppy("utility"), name);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, read_file(TemplateDir / "floppies" / "utility" / name));
    }
    struct Program {
        char const* file;
        char const* module;
    };
    // Each program is expanded if needed, and the module name is read out of its bytes, so a file
    // with the right name but the wrong stub fails.
    for (auto const& p : { Program { "INSTALL.EXE", "INSTALL" }, Program { "VQ472A.EXE", "VQ472A" },
             Program { "DIMWELL.EXE", "DIMWELL" }, Program { "PERCENT.DLL", "PERCENT" } }) {
        SCOPED_TRACE(p.file);
        auto bytes = disk_file(floppy("utility"), p.file);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(win16::host::read_module_stub(*bytes), p.module);
    }
    // The installer is started from the disk itself, so it cannot be stored compressed.
    EXPECT_TRUE(fs::exists(floppy("utility") / "INSTALL.EXE"));
}

TEST_F(NewUsMachine, SystemDirectoryHoldsAStandardVgaSetupWithSmallFonts)
{
    // This is the full list, so an 8514 font or a leftover file fails too. Names are not expanded:
    // a driver still stored as VGA.DR_ would not match.
    std::set<std::string> const expected = { "VGA.DRV", "VGA.3GR", "VGASYS.FON", "VGAFIX.FON", "VGAOEM.FON",
        "SSERIFE.FON", "COURE.FON", "SERIFE.FON", "SYMBOLE.FON", "SMALLE.FON" };
    EXPECT_EQ(files_of(root() / "C" / "WINDOWS" / "SYSTEM", false), expected);
}

TEST_F(NewUsMachine, ProgramsOnDriveCAreModuleStubs)
{
    struct Program {
        char const* path;
        char const* module;
    };
    // The module name must be inside the bytes, also for the two .COM files; the file name alone
    // proves nothing.
    for (auto const& p : { Program { "DOS/COMMAND.COM", "COMMAND" }, Program { "WINDOWS/PROGMAN.EXE", "PROGMAN" },
             Program { "WINDOWS/WIN.COM", "WIN" } }) {
        SCOPED_TRACE(p.path);
        auto bytes = read_file(root() / "C" / p.path);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(win16::host::read_module_stub(*bytes), p.module);
    }
}

TEST_F(NewUsMachine, EveryNameIsUpperCase83AndNoManifestIsLeft)
{
    for (auto const& e : fs::recursive_directory_iterator(root())) {
        auto rel = fs::relative(e.path(), root()).string();
        // These entries belong to the host side of the machine and not to a DOS disk: the settings
        // files, the floppies directory and the disk directories directly below it. What lies
        // inside the disks and drive C is checked, directories included.
        if (rel == "machine.ini" || rel == "state.ini" || rel == "cmos.bin" || rel == "monitor.edid"
            || rel == "floppies" || e.path().parent_path() == root() / "floppies")
            continue;
        std::string name = e.path().filename().string();
        if (name == ".label")
            continue;
        SCOPED_TRACE(rel);
        auto dot = name.find('.');
        std::string base = name.substr(0, dot);
        std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
        // The name is split at its first dot. VGA.DR_ gives VGA and DR_ and passes; a manifest
        // such as .compress has an empty base and fails, which is how one left behind is found. A
        // second dot ends up in the extension and fails.
        EXPECT_TRUE(!base.empty() && base.size() <= 8 && ext.size() <= 3 && ext.find('.') == std::string::npos);
        EXPECT_EQ(std::count_if(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }), 0);
    }
}

TEST_F(NewUsMachine, TextFilesOnDriveCHaveDosLineEnds)
{
    for (char const* path : { "AUTOEXEC.BAT", "CONFIG.SYS", "WINDOWS/SYSTEM.INI", "WINDOWS/WIN.INI",
             "WINDOWS/PROGMAN.INI" }) {
        SCOPED_TRACE(path);
        std::string text = text_of(root() / "C" / path);
        // Must come before the check of the last two characters: for an empty text, size() - 2
        // would wrap around.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                // Stops at the first bare line feed, so one file with Unix line ends gives one
                // message and not one for each line.
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at byte " << i;
            }
        }
    }
}

TEST_F(NewUsMachine, StockProfilesHoldTheEntriesAModeSetupRewrites)
{
    auto system = pc::Ini::parse(text_of(root() / "C" / "WINDOWS" / "SYSTEM.INI"));
    auto win = pc::Ini::parse(text_of(root() / "C" / "WINDOWS" / "WIN.INI"));
    auto progman = pc::Ini::parse(text_of(root() / "C" / "WINDOWS" / "PROGMAN.INI"));
    struct Entry {
        pc::Ini const* ini;
        char const* section;
        char const* key;
        char const* value;
    };
    // Pointing each entry at its parsed file lets one loop check all three profiles.
    Entry const entries[] = {
        { &system, "boot", "display.drv", "vga.drv" },
        { &system, "boot", "386grabber", "vga.3gr" },
        { &system, "boot", "fonts.fon", "vgasys.fon" },
        { &system, "boot", "fixedfon.fon", "vgafix.fon" },
        { &system, "boot", "oemfonts.fon", "vgaoem.fon" },
        { &system, "boot", "shell", "progman.exe" },
        { &system, "boot.description", "display.drv", "VGA" },
        { &system, "boot.description", "aspect", "100,96,96" },
        { &system, "386Enh", "display", "*vddvga" },
        { &win, "windows", "load", "" },
        { &win, "windows", "run", "" },
        { &win, "fonts", "MS Sans Serif 8,10,12,14,18,24 (VGA res)", "SSERIFE.FON" },
        { &win, "fonts", "Courier 10,12,15 (VGA res)", "COURE.FON" },
        { &win, "fonts", "MS Serif 8,10,12,14,18,24 (VGA res)", "SERIFE.FON" },
        { &win, "fonts", "Symbol 8,10,12,14,18,24 (VGA res)", "SYMBOLE.FON" },
        { &win, "fonts", "Small Fonts (VGA res)", "SMALLE.FON" },
        { &progman, "Settings", "display.drv", "vga.drv" },
    };
    for (auto const& e : entries) {
        SCOPED_TRACE(std::string(e.section) + "/" + e.key);
        // find() is used so that a missing key differs from an empty value. The load and run
        // entries must be present even though their value is empty.
        auto const* found = e.ini->find(e.section, e.key);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->value, e.value);
    }
    // A fresh Windows has neither the adapter's settings nor a display section of a driver.
    for (char const* section : { "VQ472A.DRV", "DISPLAY", "s3_24.drv" }) {
        EXPECT_FALSE(system.section(section)) << section;
    }
    EXPECT_FALSE(win.section("Dimwell"));
}

TEST_F(NewUsMachine, StartsOffWithTheUtilityDiskInA)
{
    auto state = pc::Ini::load((root() / "state.ini").string());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->get("power", "on"), "no");
    auto const* a = state->find("drives", "a");
    auto const* b = state->find("drives", "b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->value, "utility");
    // The entry for B must exist with an empty value, which stands for a drive without a disk.
    EXPECT_EQ(b->value, "");
}

TEST_F(NewUsMachine, MonitorHasTheDefaultEdid)
{
    auto const edid = app::default_edid();
    // The whole file is compared, so added or cut bytes fail as well.
    EXPECT_EQ(read_file(root() / "monitor.edid"), Bytes(edid.begin(), edid.end()));
}

TEST(NewMachineEdition, InstallsThatEditionsWindowsOnDriveC)
{
    struct Case {
        char const* edition;
        char const* file;
        char const* section;
        char const* key;
        char const* value;
    };
    Case const cases[] = {
        { "us", "WIN.INI", "intl", "sCountry", "United States" },
        { "de", "WIN.INI", "intl", "sCountry", "Germany" },
        { "de", "SYSTEM.INI", "boot.description", "codepage", "850" },
        { "zh", "WIN.INI", "intl", "sCountry", "Taiwan" },
        { "zh", "SYSTEM.INI", "boot.description", "codepage", "950" },
        { "wfw", "SYSTEM.INI", "boot", "network.drv", "wfwnet.drv" },
        { "wfw", "SYSTEM.INI", "network", "Workgroup", "WORKGROUP" },
        { "ja", "SYSTEM.INI", "boot", "fonts.fon", "j18sys.fon" },
        { "ja", "SYSTEM.INI", "boot", "fixedfon.fon", "j18fix.fon" },
        { "ja", "SYSTEM.INI", "boot", "oemfonts.fon", "j18oem.fon" },
        { "ja", "SYSTEM.INI", "boot.description", "codepage", "932" },
        { "ja", "WIFEMAN.INI", "DefaultFont", "FontDriver", "GSYS16.FOD" },
    };
    // Keeps one machine for each edition, so twelve cases build only five machines.
    std::map<std::string, std::unique_ptr<NewMachine>> machines;
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.edition) + " " + c.file + " " + c.section + "/" + c.key);
        // A new key gives a null pointer in the map, and the reference lets the machine be stored
        // there at its first use.
        auto& m = machines[c.edition];
        if (!m)
            m = std::make_unique<NewMachine>(c.edition);
        ASSERT_EQ(m->exit_code, 0);
        auto ini = pc::Ini::parse(text_of(m->root / "C" / "WINDOWS" / c.file));
        auto const* e = ini.find(c.section, c.key);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->value, c.value);
        // Every edition still starts in standard VGA with the VGA driver and grabber.
        auto system = pc::Ini::parse(text_of(m->root / "C" / "WINDOWS" / "SYSTEM.INI"));
        EXPECT_EQ(system.get("boot", "display.drv"), "vga.drv");
        EXPECT_EQ(system.get("boot", "386grabber"), "vga.3gr");
        auto machine_ini = pc::Ini::load((m->root / "machine.ini").string());
        ASSERT_TRUE(machine_ini);
        // The edition must also be recorded in the machine's own settings, apart from the Windows
        // files on drive C.
        EXPECT_EQ(machine_ini->get("windows", "edition"), c.edition);
    }
}

TEST(NewMachineEdition, JapaneseWindowsHasItsOwnSmallSystemFonts)
{
    NewMachine m("ja");
    ASSERT_EQ(m.exit_code, 0);
    // Compared with the U.S. setup, the three VGA system fonts give way to J18 ones and GSYS16.FOD
    // is added, making eleven files instead of ten.
    std::set<std::string> const expected = { "VGA.DRV", "VGA.3GR", "J18SYS.FON", "J18FIX.FON", "J18OEM.FON",
        "GSYS16.FOD", "SSERIFE.FON", "COURE.FON", "SERIFE.FON", "SYMBOLE.FON", "SMALLE.FON" };
    EXPECT_EQ(files_of(m.root / "C" / "WINDOWS" / "SYSTEM", false), expected);
}

TEST(NewMachineEdid, GivenEdidReplacesTheDefault)
{
    TempDir tmp;
    Bytes given(256);
    // The values wrap at 256, so byte 37 is 259 - 256 = 3. The result is no real EDID, which shows
    // that the file is copied byte for byte without looking at its content.
    for (std::size_t i = 0; i < given.size(); ++i)
        given[i] = static_cast<std::uint8_t>(i * 7);
    write_file(tmp.path() / "given.bin", given);
    NewMachine m("us", { "--edid", (tmp.path() / "given.bin").string() });
    ASSERT_EQ(m.exit_code, 0);
    EXPECT_EQ(read_file(m.root / "monitor.edid"), given);
}

TEST(DefaultEdid, IsAnEdid13BlockWithDpmsAndTheEstablishedTimings)
{
    auto const e = app::default_edid();
    Bytes const header = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
    EXPECT_EQ(Bytes(e.begin(), e.begin() + 8), header);
    unsigned sum = 0;
    for (auto b : e)
        sum += b;
    // An EDID block's last byte is chosen so that all its bytes add up to a multiple of 256.
    EXPECT_EQ(sum % 256, 0u);
    EXPECT_EQ(e[0x12], 1);
    EXPECT_EQ(e[0x13], 3);
    EXPECT_EQ(e[0x14] & 0x80, 0) << "analogue input";
    EXPECT_EQ(e[0x18] & 0xE0, 0xE0) << "stand-by, suspend and off";
    // 640x480 at 60, 72 and 75 Hz; 800x600 at 56, 60, 72 and 75 Hz; 1024x768 at 60, 70, 75 Hz.
    EXPECT_EQ(e[0x23], 0x2F);
    // 0x2F (0010 1111) covers the three 640x480 rates and 800x600 at 56 and 60 Hz; 0xCE (1100
    // 1110) covers 800x600 at 72 and 75 Hz and the three 1024x768 rates.
    EXPECT_EQ(e[0x24], 0xCE);
    EXPECT_EQ(e[0x7E], 0) << "no extension blocks";
    // The descriptors after the detailed timing: range limits, then the monitor's name.
    EXPECT_EQ(e[0x48 + 3], 0xFD);
    EXPECT_EQ(e[0x5A + 3], 0xFC);
}

TEST(DefaultEdid, PassesEdidDecodeConformityCheck)
{
    // On a CI run a missing edid-decode is a failure, so the check cannot drop out unnoticed; on
    // other machines the test is skipped.
    bool const ci = [] {
        char const* v = std::getenv("CI");
        return v && std::string(v) == "true";
    }();
    if (std::system("command -v edid-decode >/dev/null 2>&1") != 0) {
        if (ci)
            FAIL() << "edid-decode is not installed";
        GTEST_SKIP() << "edid-decode is not installed (Debian package edid-decode)";
    }
    TempDir tmp;
    auto const e = app::default_edid();
    write_file(tmp.path() / "default.edid", Bytes(e.begin(), e.end()));
    std::string const out = (tmp.path() / "report.txt").string();
    // Both output streams go into the report, so a failed expectation can print the decoder's
    // complaint.
    std::string const cmd = "edid-decode --check " + (tmp.path() / "default.edid").string() + " >" + out + " 2>&1";
    int rc = std::system(cmd.c_str());
    std::string report = text_of(out);
    EXPECT_EQ(rc, 0) << report;
    EXPECT_NE(report.find("EDID conformity: PASS"), std::string::npos) << report;
    EXPECT_NE(report.find("DPMS levels: Standby Suspend Off"), std::string::npos) << report;
    EXPECT_NE(report.find("Checksum: 0x"), std::string::npos) << report;
    // The decoder adds this remark to a checksum that is wrong, so finding the checksum line alone
    // is not enough.
    EXPECT_EQ(report.find("(should be"), std::string::npos) << report;
}

TEST(EdidCommand, CopiesTheFileAndLeavesThePowerStateAsItIs)
{
    NewMachine m;
    ASSERT_EQ(m.exit_code, 0);
    auto const state_before = text_of(m.root / "state.ini");
    struct Case {
        std::size_t size;
        int exit_code;
    };
    // 128 bytes is the smallest size accepted. 300 is not a multiple of 128 and is still taken and
    // stored whole.
    for (auto const& c : { Case { 127, 2 }, Case { 0, 2 }, Case { 128, 0 }, Case { 256, 0 }, Case { 300, 0 } }) {
        SCOPED_TRACE(c.size);
        // Read again for each case, because a case that succeeds changes what the next one must
        // leave alone.
        auto const before = read_file(m.root / "monitor.edid");
        Bytes file(c.size);
        for (std::size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<std::uint8_t>(c.size + i);
        write_file(m.tmp.path() / "in.bin", file);
        EXPECT_EQ(q472({ "edid", "--machine", m.root.string(), (m.tmp.path() / "in.bin").string() }), c.exit_code);
        EXPECT_EQ(read_file(m.root / "monitor.edid"), c.exit_code == 0 ? file : before);
        EXPECT_EQ(text_of(m.root / "state.ini"), state_before);
    }
}

TEST(EdidCommand, RejectsAMissingFileAMissingMachineAndStrayArguments)
{
    NewMachine m;
    ASSERT_EQ(m.exit_code, 0);
    auto const before = read_file(m.root / "monitor.edid");
    // The input for the last case is acceptable, so only the missing machine can cause its exit
    // code 3.
    Bytes edid(128, 0x11);
    write_file(m.tmp.path() / "ok.bin", edid);
    struct Case {
        std::vector<std::string> args;
        int exit_code;
    };
    // Faults in the arguments or the input give 2: a file that is absent, a directory in its
    // place, none at all, or two. A machine that is not there gives 3.
    Case const cases[] = {
        { { "edid", "--machine", m.root.string(), (m.tmp.path() / "absent.bin").string() }, 2 },
        { { "edid", "--machine", m.root.string(), m.tmp.path().string() }, 2 },
        { { "edid", "--machine", m.root.string() }, 2 },
        { { "edid", "--machine", m.root.string(), "a.bin", "b.bin" }, 2 },
        { { "edid", "--machine", (m.tmp.path() / "nowhere").string(), (m.tmp.path() / "ok.bin").string() }, 3 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(q472(c.args), c.exit_code);
        EXPECT_EQ(read_file(m.root / "monitor.edid"), before);
    }
    // The command must not create the machine directory it was pointed at.
    EXPECT_FALSE(fs::exists(m.tmp.path() / "nowhere"));
}

TEST(EdidCommand, GivesAMonitorWithoutDdcAnEdid)
{
    NewMachine m;
    ASSERT_EQ(m.exit_code, 0);
    auto ini = pc::Ini::load((m.root / "machine.ini").string());
    ASSERT_TRUE(ini);
    // The setting and the file both have to go, so that success cannot come from overwriting an
    // EDID that was already in use.
    ini->set("monitor", "edid", "none");
    ASSERT_TRUE(ini->save((m.root / "machine.ini").string()));
    fs::remove(m.root / "monitor.edid");
    Bytes edid(128, 0x22);
    write_file(m.tmp.path() / "ok.bin", edid);
    ASSERT_EQ(q472({ "edid", "--machine", m.root.string(), (m.tmp.path() / "ok.bin").string() }), 0);
    auto after = pc::Ini::load((m.root / "machine.ini").string());
    ASSERT_TRUE(after);
    std::string name = after->get("monitor", "edid");
    // The command has to put the file's name in place of none; writing monitor.edid alone would
    // leave the monitor without it.
    EXPECT_EQ(name, "monitor.edid");
    EXPECT_EQ(read_file(m.root / name), edid);
}

TEST(MergeIniText, OverlayKeysReplaceOrJoinTheirSections)
{
    // Has CRLF line ends, a key in mixed case, and a blank line and a comment between the
    // sections, so that losing any of them shows.
    std::string const base = "[boot]\r\nshell=progman.exe\r\nFonts.Fon=vgasys.fon\r\n\r\n; keep me\r\n[intl]\r\n"
                             "sCountry=United States\r\n";
    struct Case {
        char const* overlay;
        char const* merged;
    };
    // Sections and keys match in any case: [BOOT] finds [boot], whose header stays, while the key
    // takes the overlay's spelling. A new key goes after the section's last key, before the blank
    // line and comment. A new section goes to the end after a blank line. LF in the overlay
    // becomes CRLF.
    Case const cases[] = {
        { "[intl]\nsCountry=Germany\n",
            "[boot]\r\nshell=progman.exe\r\nFonts.Fon=vgasys.fon\r\n\r\n; keep me\r\n[intl]\r\nsCountry=Germany\r\n" },
        { "[BOOT]\nfonts.fon=j18sys.fon\n",
            "[boot]\r\nshell=progman.exe\r\nfonts.fon=j18sys.fon\r\n\r\n; keep me\r\n[intl]\r\n"
            "sCountry=United States\r\n" },
        { "[boot]\nlanguage.dll=langger.dll\n",
            "[boot]\r\nshell=progman.exe\r\nFonts.Fon=vgasys.fon\r\nlanguage.dll=langger.dll\r\n\r\n; keep me\r\n"
            "[intl]\r\nsCountry=United States\r\n" },
        { "[network]\nWorkgroup=WORKGROUP\n",
            "[boot]\r\nshell=progman.exe\r\nFonts.Fon=vgasys.fon\r\n\r\n; keep me\r\n[intl]\r\n"
            "sCountry=United States\r\n\r\n[network]\r\nWorkgroup=WORKGROUP\r\n" },
        { "", "[boot]\r\nshell=progman.exe\r\nFonts.Fon=vgasys.fon\r\n\r\n; keep me\r\n[intl]\r\nsCountry=United States\r\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.overlay);
        EXPECT_EQ(app::merge_ini_text(base, c.overlay), c.merged);
    }
}

TEST(FinishTemplate, ReportsABrokenManifestWithItsFileAndLine)
{
    struct Case {
        char const* manifest;
        char const* text;
        char const* message;
    };
    Case const cases[] = {
        { ".compress", "\n# stored compressed\nMISSING.FON\n", ".compress:3: MISSING.FON is not in" },
        { ".compress", "lower.fon\n", ".compress:1: expected one 8.3 file name" },
        { ".compress", "VGA.DR_\n", ".compress:1: VGA.DR_ already has a compressed name" },
        { ".modules", "VQ472A.EXE VQ472A\n", ".modules:1: expected FILE MODULE SIZE" },
        { ".modules", "VQ472A.EXE VQ.472A 100\n", ".modules:1: expected FILE MODULE SIZE" },
        { ".modules", "..\\X.EXE X 100\n", ".modules:1: expected FILE MODULE SIZE" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir tmp;
        fs::path const disk = tmp.path() / "pc" / "floppies" / "disk";
        fs::create_directories(disk);
        fs::create_directories(tmp.path() / "template");
        // This file really is on the disk, so the case that lists it fails for its compressed name
        // and not for being absent.
        write_file(disk / "VGA.DR_", Bytes { 'x' });
        write_file(disk / c.manifest, Bytes(c.text, c.text + std::strlen(c.text)));
        std::string error;
        // Uses an empty template directory instead of the built-in one, so the broken manifest is
        // the fault under test.
        EXPECT_FALSE(app::finish_template(tmp.path() / "pc", pc::Profile {}, tmp.path() / "template", error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(tmp.path() / "X.EXE"));
    }
}

TEST(FinishTemplate, EditionRemovalsStayOnDriveC)
{
    // The first two climb out of drive C, the third and fourth are absolute, and the last puts two
    // paths on one line.
    for (char const* line :
        { "..\\OUTSIDE.TXT", "WINDOWS\\..\\..\\OUTSIDE.TXT", "\\OUTSIDE.TXT", "C:\\OUTSIDE.TXT", "A.TXT B.TXT" }) {
        SCOPED_TRACE(line);
        TempDir tmp;
        // WINDOWS has to exist, or a path through WINDOWS\.. would fail to resolve and prove
        // nothing about the check.
        fs::create_directories(tmp.path() / "pc" / "C" / "WINDOWS");
        fs::path const overlay = tmp.path() / "template" / "editions" / "us";
        fs::create_directories(overlay);
        // Drive C is pc/C, so both forms with .. lead to this file if they are followed.
        write_file(tmp.path() / "pc" / "OUTSIDE.TXT", Bytes { 'k' });
        write_file(tmp.path() / "OUTSIDE.TXT", Bytes { 'k' });
        std::string text = std::string(line) + "\n";
        write_file(overlay / ".remove", Bytes(text.begin(), text.end()));
        std::string error;
        // The whole call must fail; quietly skipping the line would not satisfy the test.
        EXPECT_FALSE(app::finish_template(tmp.path() / "pc", pc::Profile {}, tmp.path() / "template", error));
        EXPECT_NE(error.find(".remove:1: expected one path below drive C"), std::string::npos) << error;
        EXPECT_TRUE(fs::exists(tmp.path() / "pc" / "OUTSIDE.TXT"));
        EXPECT_TRUE(fs::exists(tmp.path() / "OUTSIDE.TXT"));
    }
}
