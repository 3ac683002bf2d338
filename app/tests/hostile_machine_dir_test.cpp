// Every command of the tool over a machine directory someone else made: links planted at the
// names the tool reads and writes, FIFOs, device files, huge sparse files, names with control
// characters, machine files that name files outside. Nothing outside may be read or written
// through a name inside, no command may hang or print without end, and every refusal is an
// exit code with a message.
#include "testsupport/built_tool.h"

#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace {

using q472_testing::ToolFixture;
namespace fs = std::filesystem;

// Plants links, FIFOs, devices, sparse files or odd names in a machine directory, runs the tool's
// commands over it and checks that a folder beside it neither changed nor leaked. Outside files
// carry this marker, so finding it in the output or in a file of the machine proves that a name
// was followed out. SetUp fills the outside folder and records it before a test plants anything;
// run_every_command then compares against that record after each command. The outside EDID cannot
// carry the marker and is recognised by the report it would produce.
constexpr char Marker[] = "OUTSIDE-THE-MACHINE-e41d";
// Each command gets this long (host seconds) before it counts as hanging.
constexpr int CommandSeconds = 90;
// More output than any command prints on a small machine.
constexpr size_t OutputLimit = 4u << 20;

// The status stays -1 when the command could not be started or did not exit normally.
struct Outcome {
    int status = -1;
    bool timed_out = false;
    bool too_long = false;
    std::string out;
    std::string err;
};

// The commands a person can give a machine, without the ones that need a window.
std::vector<std::string> const& every_command()
{
    // The order matters: the disk is inserted before it is ejected, and COPY makes the file that
    // DEL then removes. All of them run on the same machine, so each also meets what the earlier
    // ones left.
    static std::vector<std::string> const list = {
        "regs",
        "monitor-info",
        "disk list",
        "disk insert utility B:",
        "disk eject B:",
        "dos DIR",
        "dos TYPE C:\\AUTOEXEC.BAT",
        "dos COPY C:\\AUTOEXEC.BAT C:\\COPY.BAT",
        "dos DEL C:\\COPY.BAT",
        "boot --headless",
        "win --headless",
        "install --headless",
        "setup --headless",
        "dimwell --headless",
    };
    return list;
}

class HostileMachineDir : public ToolFixture {
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before its machine is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_outside = m_dir / "outside";
        fs::create_directories(m_outside / "folder");
        for (char const* name : { "file", "folder/inner" })
            std::ofstream(m_outside / name, std::ios::binary) << Marker;
        // The EDID of a monitor with no power states: a report made from it shows "None".
        std::vector<unsigned char> edid(128, 0);
        unsigned char const header[8] = { 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0 };
        std::copy(std::begin(header), std::end(header), edid.begin());
        unsigned sum = 0;
        for (int i = 0; i < 127; ++i)
            sum += edid[i];
        // Negating an unsigned sum wraps, and the low byte is what brings the total to a multiple
        // of 256. The header sums to 1530 and the rest is zero, so the byte is 6, since 1536 is 6
        // * 256.
        edid[127] = static_cast<unsigned char>(-sum);
        std::ofstream(m_outside / "edid", std::ios::binary).write(reinterpret_cast<char*>(edid.data()), 128);
        // Taken last, once the outside files are written and their streams closed; a file added
        // later would count as a change.
        m_snapshot = snapshot();
    }

    // Names, sizes and bytes of everything outside.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> s;
        for (auto const& e : fs::recursive_directory_iterator(m_outside)) {
            std::string bytes;
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            // Folders are entered with empty contents, so a new or removed folder shows as well as
            // a changed file.
            s[fs::relative(e.path(), m_outside).string()] = bytes;
        }
        return s;
    }

    // Replaces a name of the machine with a symbolic link to target.
    void plant_link(fs::path const& relative, fs::path const& target)
    {
        fs::path p = machine() / relative;
        // Creating a link fails if the name exists. remove_all deletes a link itself, not its
        // target, so planting over an earlier link leaves the outside folder alone.
        fs::remove_all(p);
        fs::create_directories(p.parent_path());
        fs::create_symlink(target, p);
    }

    // Runs one command under a time limit with no input. Standard error goes to a file so that
    // messages and listings can be checked apart; the file is overwritten by each run and lies
    // beside the outside folder, so it does not disturb the snapshot.
    Outcome run(std::string const& args)
    {
        fs::path err = m_dir / "stderr.txt";
        std::string cmd = "timeout -k 5 " + std::to_string(CommandSeconds) + " '" + m_bin + "' --machine '"
            + machine().string() + "' " + args + " 2>'" + err.string() + "' </dev/null";
        Outcome r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p)
            return r;
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
            // Output past the limit is dropped but still read, so the command does not stall on a
            // full pipe and memory stays bounded. The test comes before the append, so up to one
            // buffer more than 4 MiB may be kept.
            if (r.out.size() < OutputLimit) {
                r.out.append(buf, n);
            } else {
                r.too_long = true;
            }
        }
        int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // timeout exits with 124 when its first signal ended the command, and 137 means that the
        // kill signal five seconds later was needed.
        r.timed_out = r.status == 124 || r.status == 137;
        std::ifstream in(err, std::ios::binary);
        r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return r;
    }

    // Runs every command and checks what must hold after each.
    void run_every_command()
    {
        for (auto const& c : every_command()) {
            SCOPED_TRACE(c);
            Outcome r = run(c);
            EXPECT_FALSE(r.timed_out) << "the command hangs";
            EXPECT_FALSE(r.too_long) << "the output grows without bound";
            // Failing is allowed here, because a command may refuse what was planted; failing
            // silently is not.
            if (r.status != 0) {
                EXPECT_FALSE(r.err.empty()) << "exit " << r.status << " without a message";
            }
            EXPECT_EQ(r.out.find(Marker), std::string::npos) << "an outside file was shown";
            EXPECT_EQ(r.out.find("DPMS Supported: None"), std::string::npos) << "the outside EDID was read";
            EXPECT_TRUE(snapshot() == m_snapshot) << "something outside the machine changed";
        }
        // Looks for outside bytes that a command copied in without printing them. The iterator
        // does not descend into linked folders.
        for (auto it = fs::recursive_directory_iterator(machine()); it != fs::recursive_directory_iterator(); ++it) {
            // The huge sparse files are left out: copies of outside bytes are small.
            if (it->is_symlink() || !it->is_regular_file() || it->file_size() > (16u << 20))
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes.find(Marker), std::string::npos) << "outside bytes were copied into " << it->path();
        }
    }

    fs::path m_outside;
    std::map<std::string, std::string> m_snapshot;
};

struct LinkCase {
    char const* name; // inside the machine
    char const* target; // relative to the outside folder
};

TEST_F(HostileMachineDir, LinksAtTheNamesTheToolUsesLeadNowhereOutside)
{
    // All the links are in place together: some stand for files the tool may write, such as
    // state.ini, where a write through the link would alter the snapshot, others for folders it
    // may list.
    LinkCase const cases[] = {
        { "C/README.TXT", "file" },
        { "C/SUB", "folder" },
        { "C/WINDOWS/TEMP", "folder" },
        { "floppies/escape", "folder" },
        { "floppies/utility/.label", "file" },
        { "state.ini", "file" },
        { "cmos.bin", "file" },
        { "C/.attrib", "file" },
    };
    for (auto const& c : cases)
        plant_link(c.name, m_outside / c.target);
    run_every_command();
}

TEST_F(HostileMachineDir, AnEdidLinkLeadsNowhereOutside)
{
    // Kept apart from the other links because its target is a valid EDID and is detected by the
    // power states in the report.
    plant_link("monitor.edid", m_outside / "edid");
    run_every_command();
}


TEST_F(HostileMachineDir, AnEdidThatIsAFifoOrADeviceNeitherHangsNorFloods)
{
    fs::remove(machine() / "monitor.edid");
    // Opening a FIFO for reading waits until there is a writer, and none ever comes, so a plain
    // open would run into the time limit.
    ASSERT_EQ(::mkfifo((machine() / "monitor.edid").c_str(), 0600), 0);
    run_every_command();
    // The device opens at once but never ends, so here reading to the end is what would hang.
    plant_link("monitor.edid", "/dev/zero");
    run_every_command();
}

TEST_F(HostileMachineDir, AStateThatNamesAFloppyOutsideLeavesTheDriveEmpty)
{
    plant_link("floppies/escape", m_outside / "folder");
    {
        std::ofstream state(machine() / "state.ini", std::ios::app);
        // Two ways out: drive A names a link inside floppies, drive B a path that climbs out with
        // dots.
        state << "\n[drives]\na=escape\nb=../../outside/folder\n";
    }
    run_every_command();
    // A listing shows names, not contents, so the marker would not reveal a leak; the outside file
    // called inner would appear as INNER. The disk commands in the list touch B: only, so A: is
    // the drive to look at.
    Outcome r = run("dos DIR A:\\");
    EXPECT_EQ(r.out.find("INNER"), std::string::npos) << r.out;
}

TEST_F(HostileMachineDir, AMachineIniThatNamesAnOutsideEdidIsRefused)
{
    {
        std::ifstream in(machine() / "machine.ini");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto at = text.find("edid=monitor.edid");
        ASSERT_NE(at, std::string::npos);
        // 17 is the length of "edid=monitor.edid", so exactly that setting is exchanged and the
        // rest of the file stays as it was.
        text.replace(at, 17, "edid=../outside/edid");
        std::ofstream(machine() / "machine.ini", std::ios::trunc) << text;
    }
    // The common check would accept success, whereas here each command must refuse with exit code
    // 3 and name both the file and the setting.
    for (auto const& c : every_command()) {
        SCOPED_TRACE(c);
        Outcome r = run(c);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("machine.ini"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("edid"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(snapshot() == m_snapshot);
}

TEST_F(HostileMachineDir, FifosDevicesAndHugeSparseFilesNeitherHangNorFloodTheTool)
{
    ASSERT_EQ(::mkfifo((machine() / "C" / "PIPE.TXT").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((machine() / "floppies" / "utility" / "FIFO.TXT").c_str(), 0600), 0);
    // A floppy folder whose label is the FIFO, so that listing the disks meets it as well as
    // reading the files on one.
    fs::create_directories(machine() / "floppies" / "fifo-label");
    ASSERT_EQ(::mkfifo((machine() / "floppies" / "fifo-label" / ".label").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", machine() / "C" / "ZERO.TXT");
    // A file far bigger than drive C, without taking the space.
    {
        int fd = ::open((machine() / "C" / "HUGE.DAT").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // Sets the size to 64 GiB without writing data. The LL is needed because the shift would
        // overflow an int.
        ASSERT_EQ(::ftruncate(fd, 64LL << 30), 0);
        ::close(fd);
    }
    run_every_command();
    // The common list does not name the planted files one by one, so these commands open them
    // directly.
    for (char const* c : { "dos TYPE C:\\PIPE.TXT", "dos TYPE C:\\ZERO.TXT", "dos COPY C:\\HUGE.DAT C:\\X.DAT",
             "dos COPY C:\\PIPE.TXT C:\\Y.TXT", "dos DIR C:\\" }) {
        SCOPED_TRACE(c);
        Outcome r = run(c);
        EXPECT_FALSE(r.timed_out);
        EXPECT_FALSE(r.too_long);
    }
    // No copy at all is fine, and so is one of up to 1 GiB. The existence test comes first because
    // file_size throws for an absent file.
    EXPECT_FALSE(fs::exists(machine() / "C" / "X.DAT") && fs::file_size(machine() / "C" / "X.DAT") > (1u << 30))
        << "a copy of the sparse file filled the host";
}

TEST_F(HostileMachineDir, NamesWithControlCharactersKeepTheListingsApart)
{
    // Printed raw, the line break would split this disk's entry in two and the tab would add a
    // field.
    fs::create_directories(machine() / "floppies" / "bad\nid\tx");
    std::ofstream(machine() / "C" / std::string("A\x01.TXT")) << "x";
    std::ofstream(machine() / "C" / std::string("B\n.TXT")) << "x";
    run_every_command();
    Outcome r = run("disk list");
    ASSERT_EQ(r.status, 0) << r.err;
    for (auto const& line : q472_testing::lines_of(r.out)) {
        SCOPED_TRACE(line);
        // Two tabs make three fields, which must hold for every line, the planted disk's included.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << "a line of the list is broken apart";
    }
    Outcome d = run("dos DIR C:\\");
    // Line breaks belong to any listing, so the control character that can be checked for here is
    // the other one.
    EXPECT_EQ(d.out.find('\x01'), std::string::npos);
}

TEST_F(HostileMachineDir, UnreadableFilesAreRefusedWithAMessage)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their mode";
    fs::permissions(machine() / "machine.ini", fs::perms::none);
    Outcome r = run("regs");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("machine.ini"), std::string::npos) << r.err;
    // The mode is restored first, since otherwise the commands below would stop at machine.ini and
    // never reach the unreadable AUTOEXEC.BAT.
    fs::permissions(machine() / "machine.ini", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(machine() / "C" / "AUTOEXEC.BAT", fs::perms::none);
    run_every_command();
    fs::permissions(machine() / "C" / "AUTOEXEC.BAT", fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(HostileMachineDir, AMachineIniThatIsAFifoOrHugeIsRefused)
{
    fs::remove(machine() / "machine.ini");
    ASSERT_EQ(::mkfifo((machine() / "machine.ini").c_str(), 0600), 0);
    Outcome r = run("regs");
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("machine.ini"), std::string::npos) << r.err;
    // The FIFO has to go first: opening it for writing would wait for a reader and hang the test
    // itself.
    fs::remove(machine() / "machine.ini");
    int fd = ::open((machine() / "machine.ini").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // 8 GiB that read as zeros, so loading the whole file before judging it would cost that much
    // time and memory.
    ASSERT_EQ(::ftruncate(fd, 8LL << 30), 0);
    ::close(fd);
    r = run("regs");
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("machine.ini"), std::string::npos) << r.err;
}

}
