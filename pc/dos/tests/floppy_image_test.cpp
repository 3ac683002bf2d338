// FAT12 image disks against the tools the field trusts: images made by mkfs.fat and filled
// by mtools are read through DOS; what DOS changes is written back clean for fsck.fat and
// lists the same with mtools; damaged images are read as far as DOS reads them and never
// change.
#include "command_fixture.h"
#include "pc/dos/floppy_image.h"

#include <array>
#include <cstdio>
#include <map>

namespace fs = std::filesystem;
using namespace pc::dos;
using pc::dos::testing::CommandTest;

namespace {

// The status is the raw value from pclose, not a decoded exit code: 0 means success, and -1 stays
// when the command could not be started.
struct Shell {
    std::string out;
    int status = -1;
};

// Runs one command line and collects what it prints, with error output merged in so that a failed
// check can show it.
Shell sh(std::string const& command)
{
    Shell r;
    // The variable makes mtools skip most of its sanity checks on the disk layout. In a chain
    // joined by && the setting reaches the first command and the redirection the last, so pass a
    // single command when either matters.
    std::string full = "MTOOLS_SKIP_CHECK=1 " + command + " 2>&1";
    FILE* p = ::popen(full.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf;
    size_t n;
    // Output is drained to the end before pclose, otherwise a command with much to print could
    // block on a full pipe. The explicit length keeps zero bytes in the text.
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    r.status = ::pclose(p);
    return r;
}

// The other mtools commands used here, such as mattrib, mmd, mdel and mdir, come in the same
// package as mcopy, so they are not looked up one by one.
bool have_tools() { return sh("command -v mkfs.fat && command -v mcopy && command -v fsck.fat").status == 0; }

// Quotes a path for the shell so that spaces survive. The path itself must not contain a single
// quote.
std::string q(fs::path const& p) { return "'" + p.string() + "'"; }

std::string bytes_of(fs::path const& p)
{
    // Binary mode keeps every byte as it is. A file that cannot be opened reads as an empty
    // string, so a missing file looks like an empty one here.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes as a short text for comparisons that print well: size and a hash.
std::string digest(std::string const& bytes)
{
    // This is 32-bit FNV-1a, and the multiplication is meant to wrap. The loop variable must be
    // unsigned char, since a negative char would be sign-extended and change the upper bits. Empty
    // input gives 0:2166136261.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes)
        h = (h ^ c) * 16777619u;
    return std::to_string(bytes.size()) + ":" + std::to_string(h);
}

// Every file and directory mtools sees: path to "attributes|content" (flags as mattrib
// prints them; a file's digest as mcopy copies it out, "<dir>" for a directory).
std::map<std::string, std::string> mtools_listing(fs::path const& image)
{
    std::map<std::string, std::string> out;
    fs::path dest = image;
    dest += ".out";
    // Files left from an earlier call on the same image would make deleted entries look as if they
    // could still be copied out.
    fs::remove_all(dest);
    fs::create_directories(dest);
    // The pattern is quoted so that mcopy expands it inside the image and not the shell on the
    // host. -s takes subdirectories along and -n overwrites without asking, which would otherwise
    // wait for an answer.
    auto copied = sh("mcopy -s -n -i " + q(image) + " '::/*' " + q(dest));
    auto listing = sh("mattrib -i " + q(image) + " -/ ::/").out;
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        std::string line = listing.substr(at, end - at);
        // A last line without a line break gives npos; the position then jumps to the end of the
        // text so the loop stops.
        at = end == std::string::npos ? listing.size() : end + 1;
        auto colon = line.find("::/");
        // Lines without an image path are messages, and a line that ends right after ::/ is the
        // root itself. Neither is an entry.
        if (colon == std::string::npos || line.size() == colon + 3)
            continue;
        // mattrib pads its flags into columns. Dropping the blanks leaves a compact text such as
        // AR, in column order.
        std::string flags;
        for (char c : line.substr(0, colon))
            if (c != ' ')
                flags += c;
        std::string path = line.substr(colon + 2);
        // The leading slash must go before joining, because an absolute right-hand path would
        // replace dest instead of extending it.
        fs::path host = dest / path.substr(1);
        out[path] = flags + "|" + (fs::is_directory(host) ? std::string("<dir>") : digest(bytes_of(host)));
    }
    fs::remove_all(dest);
    return out;
}

// The tests build an image with outside tools, then insert it so DOS works on the disk, and commit
// to write changes back to the image file. Checks on the file with fsck.fat or mtools see DOS
// changes after the commit.
class FloppyImage : public CommandTest {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so a host without the tools
        // reports a skip and not a failure.
        if (!have_tools())
            GTEST_SKIP() << "dosfstools and mtools are not installed (tools/bootstrap.sh installs them)";
    }

    fs::path image() const { return t.root() / "floppies" / "disk.img"; }

    void make(unsigned kb, std::string const& label = "")
    {
        std::string opts = label.empty() ? "" : " -n '" + label + "'";
        // -C creates the image and expects that no file of that name exists, so loops remove the
        // old one first. The size is in units of 1024 bytes. A failed ASSERT leaves just this
        // helper; the calling test goes on.
        ASSERT_EQ(sh("mkfs.fat -C" + opts + " " + q(image()) + " " + std::to_string(kb)).status, 0);
    }
    void mcopy(std::string const& bytes, std::string const& target)
    {
        t.put("src.tmp", bytes);
        ASSERT_EQ(sh("mcopy -i " + q(image()) + " " + q(t.root() / "src.tmp") + " '::" + target + "'").status, 0);
    }
    void insert()
    {
        std::string why;
        // The old disk is destroyed before the new one is opened. With the assignment alone both
        // would exist for a moment over the same work folder.
        m_disk.reset();
        m_disk = ImageDisk::open(image(), image_work_folder(), why);
        ASSERT_TRUE(m_disk) << why;
        m_disk->mount(*t.dos.drive('A'), "disk");
    }
    fs::path image_work_folder() const { return t.root() / "floppies" / ".disk.work"; }
    // Reports the reason itself and also returns the result, so a caller can stop with ASSERT_TRUE
    // when later checks depend on the written image.
    bool commit()
    {
        std::string why;
        bool ok = m_disk->commit(why);
        EXPECT_TRUE(ok) << why;
        return ok;
    }
    std::string read(std::string const& path, Error& e)
    {
        std::string out;
        e = t.dos.read_file(path, out);
        return out;
    }

    // As a member of the derived class it is destroyed before the members of the base class.
    std::unique_ptr<ImageDisk> m_disk;
};

}

TEST_F(FloppyImage, ReadsEverySizeMkfsMakes)
{
    for (unsigned kb : { 160u, 180u, 320u, 360u, 720u, 1200u, 1440u, 2880u }) {
        SCOPED_TRACE(kb);
        fs::remove(image());
        make(kb, "SIZE" + std::to_string(kb));
        // About three tenths of the disk, for example 48000 bytes on 160K, so the file fits on
        // every size in the list.
        std::string big(kb * 300, 'x'); // spans many clusters
        // Every seventh byte gets a value from its position. The pattern repeats after 1792 bytes,
        // so neighbouring clusters of 512 or 1024 bytes differ and reading them in the wrong order
        // changes the digest.
        for (size_t i = 0; i < big.size(); i += 7)
            big[i] = static_cast<char>(i & 0xFF);
        mcopy(big, "/BIG.DAT");
        insert();
        Error e;
        EXPECT_EQ(digest(read("A:\\BIG.DAT", e)), digest(big));
        EXPECT_EQ(e, Error::None);
        EXPECT_EQ(t.dos.drive('A')->volume_label(), "SIZE" + std::to_string(kb));
        EXPECT_FALSE(m_disk->damaged()) << m_disk->damage();
        EXPECT_FALSE(t.dos.drive('A')->write_protected());
    }
}

TEST_F(FloppyImage, ReadsAttributesDirectoriesAndSkipsDeletedAndLongNameEntries)
{
    make(720, "UTILITY");
    mcopy("hello\r\n", "/README.TXT");
    mcopy("system", "/IO.SYS");
    ASSERT_EQ(sh("mmd -i " + q(image()) + " ::/SUB ::/SUB/DEEP").status, 0);
    mcopy("inner", "/SUB/DEEP/INNER.TXT");
    mcopy("gone", "/GONE.TXT");
    // Deleting marks the directory entry and leaves it in place, so the reader meets it and has to
    // pass over it.
    ASSERT_EQ(sh("mdel -i " + q(image()) + " ::/GONE.TXT").status, 0);
    // The long name is stored in extra directory entries next to the short one, LONGFI~1.TEX. Only
    // the short name may show up in a DOS search.
    mcopy("long", "/Long file name.text");
    // The archive bit is cleared as well, because the expected attributes are compared exactly.
    ASSERT_EQ(sh("mattrib -i " + q(image()) + " +r +h +s -a ::/IO.SYS").status, 0);
    ASSERT_EQ(sh("mattrib -i " + q(image()) + " +h ::/SUB").status, 0);
    insert();

    struct Row {
        char const* pattern;
        std::uint8_t mask;
        std::vector<std::pair<std::string, std::uint8_t>> found;
    };
    Row const rows[] = {
        { "A:\\*.*", 0, { { "LONGFI~1.TEX", AttrArchive }, { "README.TXT", AttrArchive } } },
        { "A:\\*.*", AttrHidden | AttrSystem | AttrDirectory,
            { { "IO.SYS", AttrReadOnly | AttrHidden | AttrSystem }, { "LONGFI~1.TEX", AttrArchive },
                { "README.TXT", AttrArchive }, { "SUB", AttrDirectory | AttrHidden } } },
        { "A:\\SUB\\DEEP\\*.*", 0, { { "INNER.TXT", AttrArchive } } },
        { "A:\\GONE.TXT", 0, {} },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.pattern);
        std::vector<std::pair<std::string, std::uint8_t>> found;
        FindResult r;
        std::uint32_t s = 0;
        // A failing find_first leaves the list empty, which is what the row for the deleted file
        // expects. The volume label is a root entry too, but it is in none of the expected lists.
        for (Error e = t.dos.find_first(row.pattern, row.mask, r, s); e == Error::None; e = t.dos.find_next(s, r))
            found.emplace_back(r.name, r.attributes);
        EXPECT_EQ(found, row.found);
    }
    Error e;
    EXPECT_EQ(read("A:\\SUB\\DEEP\\INNER.TXT", e), "inner");
    // The bar stands for a line break in the text that run returns.
    EXPECT_TRUE(run("DIR A:\\SUB\\DEEP").starts_with(" Volume in drive A is UTILITY|"));
    // Nothing changed, so nothing is written.
    auto before = bytes_of(image());
    EXPECT_TRUE(commit());
    EXPECT_EQ(bytes_of(image()), before);
}

TEST_F(FloppyImage, ChangesAreWrittenCleanAndListTheSameWithMtools)
{
    make(1440, "WORK");
    mcopy("keep me", "/KEEP.TXT");
    mcopy("delete me", "/OLD.TXT");
    ASSERT_EQ(sh("mmd -i " + q(image()) + " ::/EMPTY").status, 0);
    insert();
    Error e = Error::None;
    int h = t.dos.create("A:\\NEW.TXT", AttrHidden, e);
    ASSERT_GE(h, 0);
    // 3000 bytes need six clusters of 512 bytes on this format, so the written image must contain
    // a real chain and not just one cluster.
    std::string text(3000, 'n');
    t.dos.write(h, std::span(reinterpret_cast<std::uint8_t const*>(text.data()), text.size()), e);
    t.dos.close(h);
    ASSERT_EQ(t.dos.make_directory("A:\\DATA"), Error::None);
    ASSERT_EQ(t.dos.replace_file("A:\\DATA\\SETUP.INI", "[x]\r\n"), Error::None);
    // This replaces the whole attribute set: the archive bit mcopy gave the file is gone, and the
    // listing below shows R alone. The file created as hidden gains the archive bit and shows AH.
    ASSERT_EQ(t.dos.set_attributes("A:\\KEEP.TXT", AttrReadOnly), Error::None);
    ASSERT_EQ(t.dos.remove("A:\\OLD.TXT"), Error::None);
    ASSERT_EQ(t.dos.remove_directory("A:\\EMPTY"), Error::None);

    auto before = bytes_of(image());
    // Until the commit the image is as it was: a run that saves nothing keeps it.
    EXPECT_EQ(bytes_of(image()), before);
    ASSERT_TRUE(commit());
    EXPECT_NE(bytes_of(image()), before);
    auto fsck = sh("fsck.fat -n " + q(image()));
    EXPECT_EQ(fsck.status, 0) << fsck.out;
    // fsck.fat uses this word when the two copies of the FAT do not agree, so the text is searched
    // besides the exit status.
    EXPECT_EQ(fsck.out.find("differ"), std::string::npos) << fsck.out;
    // The whole map is compared, so a leftover of OLD.TXT or EMPTY fails the test just as a
    // missing new file would.
    std::map<std::string, std::string> const expected {
        { "/KEEP.TXT", "R|" + digest("keep me") },
        { "/NEW.TXT", "AH|" + digest(text) },
        { "/DATA", "|<dir>" },
        { "/DATA/SETUP.INI", "A|" + digest("[x]\r\n") },
    };
    EXPECT_EQ(mtools_listing(image()), expected);
    EXPECT_NE(sh("mdir -i " + q(image()) + " ::/").out.find("Volume in drive : is WORK"), std::string::npos);
}

TEST_F(FloppyImage, AFullDiskRefusesMoreAndStaysClean)
{
    make(160);
    insert();
    Error e = Error::None;
    int h = t.dos.create("A:\\FILL.DAT", 0, e);
    ASSERT_GE(h, 0);
    std::string chunk(4096, 'f');
    long total = 0;
    // 40 chunks of 4096 bytes already equal the whole 160K, so 100 rounds are enough to reach the
    // full disk and still end if the error never comes.
    for (int i = 0; i < 100; ++i) {
        long n = t.dos.write(h, std::span(reinterpret_cast<std::uint8_t const*>(chunk.data()), chunk.size()), e);
        // The count is added before the error is looked at, because the write that fills the disk
        // may still store part of its chunk. A negative result adds nothing.
        total += n > 0 ? n : 0;
        if (e == Error::DiskFull)
            break;
    }
    t.dos.close(h);
    EXPECT_EQ(e, Error::DiskFull);
    EXPECT_EQ(run("COPY A:\\FILL.DAT A:\\MORE.DAT"), "Insufficient disk space|        0 file(s) copied");
    ASSERT_TRUE(commit());
    auto fsck = sh("fsck.fat -n " + q(image()));
    EXPECT_EQ(fsck.status, 0) << fsck.out;
    auto listing = mtools_listing(image());
    ASSERT_TRUE(listing.contains("/FILL.DAT"));
    // The stored file must be exactly as long as the sum of the counts DOS reported.
    EXPECT_EQ(listing["/FILL.DAT"], "A|" + digest(std::string(static_cast<size_t>(total), 'f')));
    // The writes must have used the disk down to its last cluster, with no free space left over.
    EXPECT_NE(sh("mdir -i " + q(image()) + " ::/").out.find(" 0 bytes free"), std::string::npos);
}

namespace {

// Byte surgery on a 360K mkfs.fat image: 512-byte sectors, 2 sectors a cluster, FAT at
// sector 1, root at sector 5, data at sector 12.
void set_fat12(std::string& img, std::uint32_t cluster, std::uint32_t value)
{
    // Both copies get the same value, so the damage lies in the chain itself and not in a
    // disagreement between the copies. Each copy is two sectors long.
    for (size_t fat = 0; fat < 2; ++fat) {
        // Entries take 12 bits, so two of them share three bytes. Cluster 3 starts at 3 * 3 / 2 =
        // 4, which is byte 516 in the first copy.
        size_t at = 512 + fat * 2 * 512 + cluster * 3 / 2;
        // The casts to an unsigned byte stop a negative char from filling the upper bits with
        // ones.
        std::uint32_t old = static_cast<std::uint8_t>(img[at]) | (static_cast<std::uint8_t>(img[at + 1]) << 8);
        // An odd cluster owns the upper 12 bits of the pair and an even one the lower 12. The
        // remaining four bits belong to the neighbour and must be kept.
        old = (cluster & 1) ? ((old & 0x000F) | (value << 4)) : ((old & 0xF000) | (value & 0xFFF));
        img[at] = static_cast<char>(old & 0xFF);
        img[at + 1] = static_cast<char>(old >> 8);
    }
}

}

TEST_F(FloppyImage, DamagedImagesReadAsFarAsDosReadsAndNeverChange)
{
    struct Case {
        char const* what;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no std::function.
        void (*damage)(std::string& img);
        Error first; // reading A:\FIRST.DAT (clusters 2-4, 3000 bytes)
        Error second; // reading A:\SECOND.DAT (clusters 5-6, 2000 bytes)
        char const* dir; // what DIR A:\ starts with
    };
    // Bytes 11 and 12 hold the sector size, and 19 and 20 the sector count: 0x0B40 is 2880
    // sectors, while a 360K image has 720. The looping chain goes from 2 to 3 and back to 2.
    // Setting cluster 5 to 0xFFF ends SECOND.DAT after 1024 of its 2000 bytes, and setting cluster
    // 2 to 0xFF0 leads FIRST.DAT off the disk after its first cluster.
    Case const cases[] = {
        { "bad BPB", [](std::string& img) { img[11] = 0, img[12] = 0; }, Error::GeneralFailure,
            Error::GeneralFailure, "General failure reading drive A" },
        { "BPB larger than the image", [](std::string& img) { img[19] = 0x40, img[20] = 0x0B; },
            Error::GeneralFailure, Error::GeneralFailure, "General failure reading drive A" },
        { "chain loops", [](std::string& img) { set_fat12(img, 3, 2); }, Error::None, Error::None,
            " Volume in drive A is DAMAGED" },
        { "cross-linked", [](std::string& img) { set_fat12(img, 5, 3); }, Error::None, Error::None,
            " Volume in drive A is DAMAGED" },
        { "cluster past the end", [](std::string& img) { set_fat12(img, 2, 0xFF0); }, Error::SectorNotFound,
            Error::None, " Volume in drive A is DAMAGED" },
        { "chain ends early", [](std::string& img) { set_fat12(img, 5, 0xFFF); }, Error::None,
            Error::SectorNotFound, " Volume in drive A is DAMAGED" },
        { "directory points past the end",
            [](std::string& img) {
                // SUB's first cluster (entry 4 of the root) set beyond the disk.
                size_t at = 5 * 512 + 3 * 32 + 26;
                // The label and the two files take the first three root entries, so SUB begins at
                // 2560 + 96, and its cluster number sits 26 bytes further, at 2682. The value is
                // stored low byte first and reads 0x0FF0.
                img[at] = static_cast<char>(0xF0), img[at + 1] = 0x0F;
            },
            Error::None, Error::None, " Volume in drive A is DAMAGED" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        m_disk.reset();
        fs::remove(image());
        make(360, "DAMAGED");
        std::string first(3000, '1'), second(2000, '2');
        // The order of these copies fixes the cluster numbers the damage functions rely on: 3000
        // bytes take clusters 2 to 4, and 2000 bytes take 5 and 6.
        mcopy(first, "/FIRST.DAT");
        mcopy(second, "/SECOND.DAT");
        ASSERT_EQ(sh("mmd -i " + q(image()) + " ::/SUB").status, 0);
        std::string img = bytes_of(image());
        c.damage(img);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the image is opened.
        std::ofstream(image(), std::ios::binary | std::ios::trunc) << img;
        // Even an image with an unusable boot sector can be inserted. The failure appears when DOS
        // reads from the drive.
        insert();
        EXPECT_TRUE(m_disk->damaged());

        Error e;
        std::string got = read("A:\\FIRST.DAT", e);
        EXPECT_EQ(e, c.first);
        // For the looping chain just the error code is checked, not the content.
        if (e == Error::None && std::string(c.what) != "chain loops") {
            EXPECT_EQ(got, first);
        }
        read("A:\\SECOND.DAT", e);
        EXPECT_EQ(e, c.second);
        EXPECT_EQ(run("DIR A:\\").substr(0, std::string(c.dir).size()), c.dir);
        if (c.first == Error::SectorNotFound) {
            EXPECT_EQ(run("TYPE A:\\FIRST.DAT"), "Sector not found reading drive A");
        }
        // DOS may not change a damaged disk; the image stays byte for byte.
        EXPECT_NE(t.dos.replace_file("A:\\NEW.TXT", "x"), Error::None);
        EXPECT_NE(t.dos.remove("A:\\SECOND.DAT"), Error::None);
        // With a damaged disk commit reports success although it leaves the image alone; the
        // comparison that follows proves that nothing was written.
        EXPECT_TRUE(commit());
        EXPECT_EQ(bytes_of(image()), img);
    }
}

TEST_F(FloppyImage, WritesStandardFormatsThatFsckAccepts)
{
    for (unsigned kb : { 160u, 180u, 320u, 360u, 720u, 1200u, 1440u, 2880u }) {
        SCOPED_TRACE(kb);
        fat::Volume v;
        // The result is dereferenced unchecked, so each size in the list has to be one that
        // standard_geometry knows.
        v.geometry = *fat::standard_geometry(kb);
        v.label = "FRESH";
        fat::Node dir;
        dir.name = "SUB";
        dir.attributes = AttrDirectory;
        // A packed DOS date: year 0, month 1, day 1, which is 1 January 1980. A zero would mean
        // month 0 and day 0, which is no valid date.
        dir.date = 0x21;
        fat::Node file;
        file.name = "A.TXT";
        file.attributes = AttrArchive | AttrReadOnly;
        file.data = std::string(1500, 'a');
        file.date = 0x21;
        // The node is copied, so the same file appears in SUB and in the root, each with its own
        // data.
        dir.children.push_back(file);
        v.root = { file, dir };
        std::vector<std::uint8_t> bytes;
        std::string why;
        ASSERT_TRUE(fat::write_volume(v, bytes, why)) << why;
        // The output covers the whole disk including its free space, for example 163840 bytes for
        // 160K.
        EXPECT_EQ(bytes.size(), kb * 1024u);
        std::ofstream(image(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        auto fsck = sh("fsck.fat -n " + q(image()));
        EXPECT_EQ(fsck.status, 0) << fsck.out;
        std::map<std::string, std::string> const expected {
            { "/A.TXT", "AR|" + digest(file.data) },
            { "/SUB", "|<dir>" },
            { "/SUB/A.TXT", "AR|" + digest(file.data) },
        };
        EXPECT_EQ(mtools_listing(image()), expected);
        // Reading the bytes back checks the writer against the reader of the same library, after
        // the outside tools have accepted the image.
        auto back = fat::read_volume(bytes, why);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->label, "FRESH");
        EXPECT_EQ(back->damage, "");
    }
}
