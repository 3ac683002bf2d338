// disk import and disk export run as a program: a library disk written to an image that
// fsck.fat finds clean, the image taken into another machine, and an install from it that
// leaves drive C exactly as an install from the library does.
#include "testsupport/built_tool.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Takes floppy images through disk export and disk import and has outside programs judge them, so
// the FAT layout is not checked by the tool's own reader alone. sh runs those programs through a
// shell, and q472 runs the tool on the machine directory it is given; both hand back an exit code
// and the output. The first test installs from the library disk on one machine and from the
// imported image on another, then compares both C drives through tree. The second covers ids,
// labels, refusals and sizes.
struct Run {
    int exit_code;
    std::string out;
};

// Runs a shell command to its end. The exit code is -1 when the command could not be started or
// was ended by a signal, which no test can mistake for an expected 0, 1 or 2. The added 2>&1 binds
// to the last command only if several are chained.
Run sh(std::string const& command)
{
    Run r { -1, {} };
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[512];
    // Reading up to the end of output lets the command finish; closing the pipe earlier would make
    // its next write fail.
    while (std::fgets(buf, sizeof buf, p))
        r.out += buf;
    int status = ::pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Single quotes keep a path with spaces, such as Data Disk.img, one shell word; the path itself
// must hold no single quote.
std::string q(fs::path const& p) { return "'" + p.string() + "'"; }

Run q472(fs::path const& machine, std::string const& args)
{
    auto r = q472_testing::run_tool_merged(machine, args);
    return { r.status, r.out };
}

// Maps each path below root to the file's bytes, or to a marker for a directory. Keys are
// relative, so trees under different roots can be equal, and empty directories count as well.
// Times and permissions are not compared.
std::map<std::string, std::string> tree(fs::path const& root)
{
    std::map<std::string, std::string> out;
    for (auto const& e : fs::recursive_directory_iterator(root)) {
        std::ifstream in(e.path(), std::ios::binary);
        out[fs::relative(e.path(), root).string()] = e.is_directory()
            ? "<dir>"
            : std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

class DiskImageCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so nothing uses the scratch
        // directory that was not made.
        if (sh("command -v fsck.fat && command -v mdir").exit_code != 0)
            GTEST_SKIP() << "dosfstools and mtools are not installed (tools/bootstrap.sh installs them)";
        m_scratch = std::make_unique<q472_testing::ScratchDir>("image");
        m_tmp = m_scratch->path();
    }
    std::unique_ptr<q472_testing::ScratchDir> m_scratch;
    fs::path m_tmp;
};

}

TEST_F(DiskImageCommands, TheUtilityDiskExportedAndImportedInstallsAsFromTheLibrary)
{
    fs::path one = m_tmp / "one", two = m_tmp / "two", image = m_tmp / "utility.img";
    fs::path script = m_tmp / "install.txt";
    std::ofstream(script) << "click 203\nanswer ok\n";
    ASSERT_EQ(q472(one, "new").exit_code, 0);
    ASSERT_EQ(q472(two, "new").exit_code, 0);

    auto exported = q472(one, "disk export utility " + q(image));
    ASSERT_EQ(exported.exit_code, 0) << exported.out;
    // A 1.44M floppy: 1440 * 1024 = 1474560 bytes.
    EXPECT_EQ(fs::file_size(image), 1474560u);
    auto fsck = sh("fsck.fat -n " + q(image));
    EXPECT_EQ(fsck.exit_code, 0) << fsck.out;
    // The bare listing gives one full path per line, which is why the loop below looks for "::/",
    // the name and a newline: a longer name that only begins the same way does not match.
    auto mdir = sh("MTOOLS_SKIP_CHECK=1 mdir -i " + q(image) + " -b ::/").out;
    size_t files = 0;
    for (auto const& e : fs::directory_iterator(one / "floppies" / "utility")) {
        auto name = e.path().filename().string();
        if (name.starts_with("."))
            continue;
        ++files;
        EXPECT_NE(mdir.find("::/" + name + "\n"), std::string::npos) << name << " missing in\n" << mdir;
    }
    // Guards the loop above, which would pass without checking a single name if the library
    // directory were empty.
    EXPECT_GT(files, 5u);

    // The new machine's own utility disk makes way, so that install takes the imported one.
    fs::remove_all(two / "floppies" / "utility");
    auto imported = q472(two, "disk import " + q(image) + " --id utility --label 'Imported Utility Disk'");
    ASSERT_EQ(imported.exit_code, 0) << imported.out;
    // The imported disk takes over the id utility and so shows up in A:, where a new machine has
    // its utility disk, without an insert.
    EXPECT_NE(q472(two, "disk list").out.find("utility\tImported Utility Disk\tA:\n"), std::string::npos);

    // Both machines run the same script, so a difference between the C drives comes from where the
    // disk was read.
    ASSERT_EQ(q472(one, "install --script " + q(script)).exit_code, 0);
    auto installed = q472(two, "install --script " + q(script));
    ASSERT_EQ(installed.exit_code, 0) << installed.out;
    EXPECT_EQ(tree(two / "C"), tree(one / "C"));
    // Installing only reads the disk: the image is byte for byte what was exported.
    EXPECT_EQ(sh("cmp " + q(image) + " " + q(two / "floppies" / "utility.img")).exit_code, 0);
    for (auto const& e : fs::directory_iterator(two / "floppies"))
        EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "left behind: " << e.path();
}

TEST_F(DiskImageCommands, ImportTakesTheVolumeLabelAndRefusesWhatIsNoFloppy)
{
    fs::path m = m_tmp / "m", image = m_tmp / "Data Disk.img";
    ASSERT_EQ(q472(m, "new").exit_code, 0);
    // mkfs.fat counts in blocks of 1024 bytes, so 720 makes a 720K floppy; -C creates the image
    // file.
    ASSERT_EQ(sh("mkfs.fat -C -n 'MY DATA' " + q(image) + " 720").exit_code, 0);
    EXPECT_EQ(q472(m, "disk import " + q(image)).exit_code, 2); // "Data Disk" is no id
    ASSERT_EQ(q472(m, "disk import " + q(image) + " --id data").exit_code, 0);
    EXPECT_NE(q472(m, "disk list").out.find("data\tMY DATA\t-\n"), std::string::npos);
    EXPECT_EQ(q472(m, "disk import " + q(image) + " --id data").exit_code, 1); // taken
    EXPECT_EQ(q472(m, "disk insert 'MY DATA' B:").exit_code, 0);
    auto dir = q472(m, "dos DIR B:");
    EXPECT_NE(dir.out.find("Volume in drive B is MY DATA"), std::string::npos) << dir.out;

    fs::path small = m_tmp / "small.img";
    std::ofstream(small) << std::string(1000, 'x');
    auto refused = q472(m, "disk import " + q(small));
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.out.find("no floppy image of 160K to 2.88M"), std::string::npos) << refused.out;
    // The refusal must come before the library is changed, or a file that is no floppy would stay
    // behind in it.
    EXPECT_FALSE(fs::exists(m / "floppies" / "small.img"));

    fs::path out = m_tmp / "out.img";
    // The size of the export need not be that of the source: the empty 720K disk goes onto a 360K
    // image, 360 * 1024 = 368640 bytes.
    EXPECT_EQ(q472(m, "disk export data " + q(out) + " --size 360K").exit_code, 0);
    EXPECT_EQ(fs::file_size(out), 368640u);
    EXPECT_EQ(sh("fsck.fat -n " + q(out)).exit_code, 0);
    // An unknown size is a usage error with exit 2, unlike the taken id and the refused image
    // above, which exit 1.
    EXPECT_EQ(q472(m, "disk export data " + q(out) + " --size 1.3M").exit_code, 2);
}
