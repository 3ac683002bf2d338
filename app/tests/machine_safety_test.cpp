// The machine directory under conditions a user meets: another command holding it, a run
// that must keep nothing, a full disk, a closed pipe, planted links and damaged files. Each
// case looks at the exit code, the message and the machine's files before and after.
#include "testsupport/built_tool.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace q472_testing;

// Starts the built tool as a separate process on a machine directory from ToolFixture and judges
// it from outside. Most tests take files() as a snapshot, run commands, then compare exit status,
// error text and a second snapshot, so a changed file shows even when a command reports success.
// on_full_disk() runs the same tool under a shell's file size limit. Across the tests, exit 3
// stands for a machine that cannot be used or written, 2 for wrong usage and 1 for output that
// could not be delivered.
class MachineSafety : public ToolFixture {
protected:
    // Runs the tool with no room for any byte in a file (RLIMIT_FSIZE 0, as a full disk);
    // its messages come back through a pipe, which the limit does not bound.
    ToolRun on_full_disk(std::string const& args)
    {
        // The order 2>&1 >/dev/null sends stderr to the pipe and drops stdout; the other way round
        // both would be lost. args may hold single quotes but not double ones, which would end the
        // sh -c string.
        std::string cmd = "sh -c \"ulimit -f 0; exec '" + m_bin + "' --machine '" + machine().string() + "' " + args
            + " 2>&1 >/dev/null\"";
        ToolRun r;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
            r.err.append(buf, n);
        int status = pclose(p);
        // A write past the limit raises SIGXFSZ, which ends a process that does not handle or
        // ignore it. Such a death gives -1, or a shell's code above 128, and so cannot pass for
        // exit 3.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    // The files a command could write, with their contents.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> out;
        // Keys are paths relative to the machine. Directories get no entry, so an added empty one
        // goes unseen. is_regular_file() follows links, so a link to a file is listed with its
        // target's content.
        for (auto const& e : fs::recursive_directory_iterator(machine()))
            if (e.is_regular_file())
                out[fs::relative(e.path(), machine()).string()] = read_text(e.path());
        return out;
    }
};

TEST_F(MachineSafety, ASecondCommandOnAMachineInUseExitsThreeNamingTheHolder)
{
    fs::path const lock = m_dir / "pc.lock";
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // flock() belongs to the open file description and not to the process, so the tool's own open
    // of this file conflicts with the lock even though the tool is started by the holder.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::string const holder = "'q472 boot' (process 4242)\n";
    ASSERT_EQ(::pwrite(fd, holder.data(), holder.size(), 0), static_cast<ssize_t>(holder.size()));
    auto const before = files();
    for (char const* command : { "regs", "disk list", "dos VER", "new --force", "boot --headless" }) {
        SCOPED_TRACE(command);
        ToolRun r = q472(command);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("in use by 'q472 boot' (process 4242)"), std::string::npos) << r.err;
    }
    EXPECT_EQ(files(), before);
    // A holder that is gone (its descriptor closed, as at its death) leaves the machine free.
    ::close(fd);
    EXPECT_EQ(q472("regs").status, 0);
}

TEST_F(MachineSafety, NoSaveRunsOnTheMachineAsItIsAndKeepsNothing)
{
    // TMPDIR gets a directory of its own, empty at the start, so whatever is in it afterwards was
    // left by this command.
    fs::path const tmp = m_dir / "tmp";
    fs::create_directories(tmp);
    auto const before = files();
    ToolRun r = q472("--no-save dos COPY C:\\AUTOEXEC.BAT C:\\KEPT.BAT", "TMPDIR=" + tmp.string());
    EXPECT_EQ(r.status, 0) << r.err;
    // The machine was on for the run (it powered on), yet nothing reached the directory.
    EXPECT_EQ(files(), before);
    EXPECT_TRUE(fs::is_empty(tmp)) << "the scratch copy is removed";
    // This command runs without --no-save on the real directory, so the missing file shows that
    // the copy was made only in the scratch machine.
    EXPECT_NE(q472("dos DIR C:\\KEPT.BAT").out.find("File not found"), std::string::npos);
    // new has nothing to keep or not keep.
    EXPECT_EQ(q472("--no-save new --force").status, 2);
}

TEST_F(MachineSafety, AFullDiskLeavesEveryFileAsItWasAndFails)
{
    fs::path const edid = m_dir / "in.bin";
    std::ofstream(edid, std::ios::binary) << std::string(128, '\x11');
    // With room to write, regs saves the power-on of the new machine first, so the snapshot is of
    // a machine that is already on.
    ASSERT_EQ(q472("regs").status, 0);
    auto const before = files();
    struct Case {
        std::string args;
        int status;
    } const cases[] = {
        { "edid '" + edid.string() + "'", 3 },
        { "boot --headless", 3 },
        { "disk eject A:", 3 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = on_full_disk(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find("cannot be written: File too large"), std::string::npos) << r.err;
        EXPECT_EQ(files(), before);
        for (auto const& e : fs::directory_iterator(machine()))
            EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path();
    }
}

TEST_F(MachineSafety, StdoutThatCannotBeWrittenStillSavesAndExitsOne)
{
    // The new machine is off: the command powers it on, and that must be saved.
    ASSERT_NE(read_text(machine() / "state.ini").find("on=no"), std::string::npos);
    std::string const bin = "'" + m_bin + "' --machine '" + machine().string() + "' ";
    // The backslash before $? keeps the outer shell from expanding it; the inner one must do so
    // after the tool has ended. In the pipe case the echo sits inside the parentheses because a
    // pipeline's own status is that of head, which ends after one byte.
    struct Case {
        char const* what;
        std::string cmd;
    } const cases[] = {
        { "a full device", bin + "regs >/dev/full; echo \\$? >'" + (m_dir / "rc").string() + "'" },
        { "a closed pipe",
            "(" + bin + "boot --headless --log; echo \\$? >'" + (m_dir / "rc").string() + "') | head -c 1 >/dev/null" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a machine that is off again; otherwise on=yes could be left from the
        // case before.
        ASSERT_EQ(q472("new --force").status, 0);
        std::system(("sh -c \"" + c.cmd + "\" 2>/dev/null").c_str());
        // Exit 1 means the tool met the write error itself; death by SIGPIPE would show as 141
        // (128 + 13).
        EXPECT_EQ(read_text(m_dir / "rc"), "1\n");
        EXPECT_NE(read_text(machine() / "state.ini").find("on=yes"), std::string::npos) << read_text(machine() / "state.ini");
    }
}

TEST_F(MachineSafety, LinksPlantedBesideMachineFilesAreNeverFollowed)
{
    fs::path const victim = m_dir / "victim.txt";
    std::ofstream(victim) << "precious";
    fs::path const edid = m_dir / "in.bin";
    std::ofstream(edid, std::ios::binary) << std::string(128, '\x22');
    // Each link has a name that a save might use for a temporary file. An ordinary open for
    // writing would follow it and truncate victim.txt.
    for (char const* name : { "state.ini.tmp", "state.ini.new", "cmos.bin.new", "cmos.bin.tmp", "C/.attrib.new",
             "monitor.edid.tmp", "machine.ini.tmp", "C/.attrib.tmp" })
        fs::create_symlink(victim, machine() / name);
    EXPECT_EQ(q472("dos ATTRIB +R C:\\AUTOEXEC.BAT").status, 0);
    EXPECT_EQ(q472("edid '" + edid.string() + "'").status, 0);
    EXPECT_EQ(read_text(victim), "precious");
    EXPECT_EQ(read_text(machine() / "monitor.edid"), std::string(128, '\x22'));
    EXPECT_NE(read_text(machine() / "state.ini").find("on=yes"), std::string::npos);
    // A link in place of the file itself is neither read nor written through: the machine is
    // refused, naming the file, and the link stays as it was.
    fs::remove(machine() / "state.ini");
    fs::create_symlink(victim, machine() / "state.ini");
    ToolRun r = q472("regs");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("state.ini: is a symbolic link"), std::string::npos) << r.err;
    EXPECT_EQ(read_text(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(machine() / "state.ini"));
}

TEST_F(MachineSafety, DamagedMachineFilesAreExitThreeNamingThemAndNothingIsWritten)
{
    struct Case {
        char const* what;
        std::function<void(fs::path const&)> damage;
        std::string says;
    } const cases[] = {
        { "a typo in a key",
            [](fs::path const& m) { std::ofstream(m / "machine.ini", std::ios::app) << "[machine]\nmemroy=4\n"; },
            "unknown key 'memroy' in [machine]; allowed: memory, chip_cr30" },
        { "an unknown section",
            [](fs::path const& m) { std::ofstream(m / "machine.ini", std::ios::app) << "[monitr]\nedid=x\n"; },
            "unknown section [monitr]; allowed: [machine], [bios]" },
        { "a line that is no key=value",
            [](fs::path const& m) { std::ofstream(m / "machine.ini", std::ios::app) << "[cmos]\nmemory 4\n"; },
            "'memory 4' is not key=value; allowed: key=value with a key of [cmos]: memory_mb" },
        { "a missing EDID file", [](fs::path const& m) { fs::remove(m / "monitor.edid"); },
            "monitor.edid: no such file ([monitor] edid= in machine.ini names it)" },
        { "a short cmos.bin", [](fs::path const& m) { fs::resize_file(m / "cmos.bin", 100); },
            "cmos.bin: 100 bytes; the CMOS holds 128" },
        { "an unreadable state.ini",
            [](fs::path const& m) {
                // No user can read a directory as a file, while permission bits would not stop
                // root.
                fs::remove(m / "state.ini");
                fs::create_directory(m / "state.ini");
            },
            "state.ini: is a directory" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(q472("new --force").status, 0);
        c.damage(machine());
        // The snapshot comes after the damage, so equality also means that the tool did not repair
        // or complete the files.
        auto const before = files();
        for (char const* command : { "regs", "disk list", "boot --headless" }) {
            SCOPED_TRACE(command);
            ToolRun r = q472(command);
            EXPECT_EQ(r.status, 3);
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(machine().string()), std::string::npos) << r.err;
        }
        EXPECT_EQ(files(), before);
        fs::remove_all(machine() / "state.ini");
    }
    // The line of the fault is named.
    ASSERT_EQ(q472("new --force").status, 0);
    std::string const ini = read_text(machine() / "machine.ini");
    // With 20 line ends in machine.ini, the appended line is number 21. It brings no section
    // header, so it joins whichever section is last, and the check leaves the section's name out.
    int const lines = static_cast<int>(std::count(ini.begin(), ini.end(), '\n'));
    std::ofstream(machine() / "machine.ini", std::ios::app) << "memroy=4\n";
    EXPECT_NE(q472("regs").err.find("machine.ini:" + std::to_string(lines + 1) + ": unknown key"), std::string::npos);
}

TEST_F(MachineSafety, NewRefusesADirectoryThatHoldsNoMachineAndLeavesNothingHalfMade)
{
    fs::path const other = m_dir / "notes";
    fs::create_directories(other);
    std::ofstream(other / "keep.txt") << "mine";
    std::string const bin = "'" + m_bin + "' --machine '" + other.string() + "' ";
    EXPECT_EQ(WEXITSTATUS(std::system((bin + "new --force 2>/dev/null >/dev/null").c_str())), 3);
    EXPECT_EQ(read_text(other / "keep.txt"), "mine");
    EXPECT_FALSE(fs::exists(other / "machine.ini"));
    // A new that fails half way (no room for its files) leaves neither a machine nor its
    // building directory behind.
    fs::path const fresh = m_dir / "fresh";
    // A limit of one block instead of zero can let small files through, so the failure comes once
    // part of the machine is built.
    std::string cmd = "sh -c \"ulimit -f 1; exec '" + m_bin + "' --machine '" + fresh.string() + "' new 2>&1 >/dev/null\"";
    FILE* p = popen(cmd.c_str(), "r");
    std::string err;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        err.append(buf, n);
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 3) << err;
    EXPECT_NE(err.find("q472 new: "), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(fresh));
    for (auto const& e : fs::directory_iterator(m_dir))
        EXPECT_EQ(e.path().filename().string().find(".fresh.new"), std::string::npos) << e.path();
}

TEST_F(MachineSafety, TheDefaultMachineIsMadeOnceAndSaysSoAndARelativeDataHomeIsIgnored)
{
    fs::path const home = m_dir / "home";
    fs::create_directories(home);
    // Without --machine the tool picks the default place. The XDG rules say that a relative
    // XDG_DATA_HOME is to be ignored, which leaves .local/share under HOME.
    std::string const env = "env HOME='" + home.string() + "' XDG_DATA_HOME=relative/data '" + m_bin + "' ";
    fs::path const err = m_dir / "err";
    std::string const cmd = "cd '" + m_dir.string() + "' && " + env + "disk list >/dev/null 2>'" + err.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    fs::path const made = home / ".local/share/q472/default";
    EXPECT_NE(read_text(err).find("made the default machine in " + made.string()), std::string::npos) << read_text(err);
    EXPECT_TRUE(fs::exists(made / "machine.ini"));
    EXPECT_FALSE(fs::exists(m_dir / "relative"));
    // The same command truncates err again, so its emptiness speaks for the second run alone.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(read_text(err), "") << "only the first command makes it";
}

}
