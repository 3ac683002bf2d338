// The window as a person uses it, under a virtual X server with a window manager, driven by
// real X input (xdotool): typing reaches the programs, mnemonics work, the media menu
// changes disks, and what was done replays headless to the same machine.
#include "testsupport/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using q472_testing::Child;
using q472_testing::on_path;
using q472_testing::spawn;
using q472_testing::start_xvfb;

namespace {

std::string sh_word(std::string const& s) { return "'" + s + "'"; }

std::string read_file(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An X server with openbox on it, and a fresh machine, for one test.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        char const* b = std::getenv("Q472_BIN");
        if (!b || !fs::exists(b))
            GTEST_SKIP() << "Q472_BIN does not name the built tool";
        bin = b;
        bool ci = std::getenv("CI") && std::string(std::getenv("CI")) == "true";
        for (char const* tool : { "Xvfb", "openbox", "xdotool" })
            if (!on_path(tool)) {
                if (ci)
                    FAIL() << tool << " is needed for the window tests (tools/bootstrap.sh installs it)";
                GTEST_SKIP() << tool << " is not installed";
            }
        dir = fs::temp_directory_path()
            / ("q472-window-input-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        machine = dir / "pc";
        ASSERT_EQ(std::system((sh_word(bin) + " --machine " + sh_word(machine.string()) + " new >/dev/null").c_str()), 0);

        display = start_xvfb(xvfb, "1280x1024x24");
        ASSERT_FALSE(display.empty()) << "Xvfb did not start";
        wm = Child(spawn({ "openbox" }, { "DISPLAY=" + display }));
        usleep(300'000);
    }

    void TearDown() override
    {
        tool.stop();
        wm.stop();
        xvfb.stop();
        std::error_code ec;
        if (!dir.empty())
            fs::remove_all(dir, ec);
    }

    // Starts a window session with --log into log.txt.
    void start(std::vector<std::string> args)
    {
        std::vector<std::string> argv { bin, "--machine", machine.string(), "--log" };
        argv.insert(argv.end(), args.begin(), args.end());
        tool = Child(spawn(argv, { "DISPLAY=" + display, "SDL_RENDER_DRIVER=software" }, dir / "log.txt"));
    }

    std::string log() const { return read_file(dir / "log.txt"); }

    // Polls the log until it holds `text`.
    bool log_shows(std::string const& text, int tenths = 150) const
    {
        for (int i = 0; i < tenths; ++i) {
            if (log().find(text) != std::string::npos)
                return true;
            usleep(100'000);
        }
        return false;
    }

    int x(std::string const& args) const
    {
        return std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str());
    }

    // What an xdotool command prints, for the window's name and geometry.
    std::string x_out(std::string const& args) const
    {
        std::string out;
        if (FILE* f = popen(("DISPLAY=" + display + " xdotool " + args + " 2>/dev/null").c_str(), "r")) {
            char buf[256];
            while (std::fgets(buf, sizeof buf, f))
                out += buf;
            pclose(f);
        }
        return out;
    }

    // Polls the window's size until it is `size` ("800x600"); returns the last one seen.
    std::string window_size_becomes(std::string const& size) const
    {
        std::string seen;
        for (int i = 0; i < 50; ++i) {
            std::string g = x_out("search --name '^Q472 ' getwindowgeometry");
            auto at = g.find("Geometry: ");
            seen = at == std::string::npos ? g : g.substr(at + 10, g.find('\n', at) - at - 10);
            if (seen == size)
                break;
            usleep(100'000);
        }
        return seen;
    }

    // Runs a headless script on the machine; returns what it printed when it failed.
    void headless(std::string const& command, std::string const& script)
    {
        fs::path file = dir / "headless.q472";
        std::ofstream(file) << script;
        std::string cmd = sh_word(bin) + " --machine " + sh_word(machine.string()) + " " + command + " --script "
            + sh_word(file.string()) + " >" + sh_word((dir / "headless.txt").string()) + " 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file(dir / "headless.txt");
    }

    // Installs the drivers, as the mode utility needs them.
    void install_drivers() { headless("install", "click 203\nanswer ok\n"); }

    // Waits for the window and gives it the keyboard.
    void focus_window()
    {
        for (int i = 0; i < 100 && x("search --name '^Q472 '") != 0; ++i)
            usleep(100'000);
        ASSERT_EQ(x("search --name '^Q472 ' windowfocus --sync"), 0);
        usleep(200'000);
    }

    // Keys one at a time, with a pause for the session to take each.
    void keys(std::string const& names) { ASSERT_EQ(x("key --delay 60 " + names), 0); usleep(300'000); }
    void type(std::string const& text) { ASSERT_EQ(x("type --delay 60 " + sh_word(text)), 0); usleep(300'000); }

    // Closes the window as SIGTERM asks SDL to, and returns the wait status.
    int close_window() { return tool.stop(); }

    std::string bin;
    fs::path dir;
    fs::path machine;
    std::string display;
    Child xvfb;
    Child wm;
    Child tool;
};

TEST_F(WindowInput, TypedSourcePathReachesTheInstaller)
{
    start({ "install" });
    ASSERT_TRUE(log_shows("task: start INSTALL")) << log();
    focus_window();
    // The field holds A:\; select it all and type another path over it, with Backspace.
    keys("End shift+Home");
    type("C:\\NOWHERX");
    keys("BackSpace");
    type("E");
    keys("Return");
    EXPECT_TRUE(log_shows("box: Vistrel Q472 Installer | The Vistrel Q472 files not found")) << log();
    // Enter answers the box; Alt+C is the dialog's Cancel mnemonic.
    keys("Return");
    keys("alt+c");
    EXPECT_TRUE(log_shows("task: end INSTALL")) << log();
    int status = close_window();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(WindowInput, MediaMenuChangesTheDiskInA)
{
    start({ "install" });
    ASSERT_TRUE(log_shows("task: start INSTALL")) << log();
    focus_window();
    // Right Ctrl+M opens the menu; the last two entries are Eject and Screenshot.
    keys("Control_R+m");
    keys("Up Up Return");
    int status = close_window();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string state = read_file(machine / "state.ini");
    EXPECT_NE(state.find("a="), std::string::npos) << state;
    EXPECT_EQ(state.find("a=utility"), std::string::npos) << state;
}

TEST_F(WindowInput, TheWindowTakesTheSizeOfEachModeWindowsRestartsInto)
{
    install_drivers();
    // 640x480 doubles on the 1280x1024 display; 800x600 and 1024x768 fit only once.
    struct Round {
        char const* was;
        char const* mode;
    };
    for (Round r : { Round { "1280x960", "800x600" }, Round { "800x600", "1024x768" } }) {
        SCOPED_TRACE(r.mode);
        std::string was = r.was;
        start({ "setup" });
        ASSERT_TRUE(log_shows("task: start VQ472A SETUP")) << log();
        ASSERT_EQ(window_size_becomes(was), was);
        focus_window();
        // The focus starts on the resolution in use; the dialog's radio buttons are tab stops
        // in template order, so Tab reaches the next resolution; Alt+O is the dialog's OK.
        keys("Tab");
        keys("space");
        keys("alt+o");
        ASSERT_TRUE(log_shows("box: Vistrel Q472 Setup | Restart Windows now?")) << log();
        keys("Return");
        ASSERT_TRUE(log_shows(std::string("session: start ") + r.mode)) << log();
        EXPECT_EQ(window_size_becomes(r.mode), r.mode);
        EXPECT_NE(x_out("search --name '^Q472 ' getwindowname").find(std::string(" - ") + r.mode + " "), std::string::npos);
        int status = close_window();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

TEST_F(WindowInput, ADiskFromTheMediaMenuAnswersTheModeUtilitysPrompt)
{
    install_drivers();
    fs::path font = machine / "C" / "WINDOWS" / "SYSTEM" / "8514SYS.FON";
    ASSERT_FALSE(fs::exists(font));
    // The menu lists the library in the order disk list gives (asked before the session
    // holds the machine); the U.S. disk #1 will go in.
    std::string list;
    if (FILE* f = popen((sh_word(bin) + " --machine " + sh_word(machine.string()) + " disk list").c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, f))
            list += buf;
        pclose(f);
    }
    auto at = list.find("\tWindows 3.1 (U.S.) disk #1\t");
    ASSERT_NE(at, std::string::npos) << list;
    auto downs = std::count(list.begin(), list.begin() + static_cast<long>(at), '\n');
    start({ "setup" });
    ASSERT_TRUE(log_shows("task: start VQ472A SETUP")) << log();
    focus_window();
    ASSERT_EQ(window_size_becomes("1280x960"), "1280x960");
    // Large fonts by the keyboard: from the focused resolution, Shift+Tab goes back over DDC,
    // Cancel and OK (the frequency and Turbo are off at 640x480) to Large. Then OK, and
    // the utility asks for the first Windows disk.
    keys("shift+Tab shift+Tab shift+Tab shift+Tab space");
    keys("alt+o");
    usleep(700'000);
    EXPECT_FALSE(fs::exists(font));
    keys("Control_R+m");
    std::string moves;
    for (long i = 0; i < downs; ++i)
        moves += " Down";
    keys(moves + " Return");
    keys("alt+o");
    for (int i = 0; i < 50 && !fs::exists(font); ++i)
        usleep(100'000);
    EXPECT_TRUE(fs::exists(font)) << "the copy did not go on from the disk the menu inserted";
    close_window();
    // The machine's state is written as the session ends.
    EXPECT_NE(read_file(machine / "state.ini").find("a=us-disk1"), std::string::npos) << read_file(machine / "state.ini");
}

TEST_F(WindowInput, ANewSessionAfterAStandByStartsWithTheMonitorOn)
{
    if (!on_path("import") || !on_path("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    install_drivers();
    headless("dimwell", "wait 300000\nexpect-dpms standby\n");
    ASSERT_NE(read_file(machine / "state.ini").find("dpms=standby"), std::string::npos) << "no stand-by left behind";
    start({ "boot" });
    ASSERT_TRUE(log_shows("task: start PROGMAN")) << log();
    focus_window();
    usleep(500'000);
    std::string name = x_out("search --name '^Q472 ' getwindowname");
    EXPECT_NE(name.find("640x480"), std::string::npos) << name;
    EXPECT_EQ(name.find("stand-by"), std::string::npos) << name;
    // A dark picture averages near black; the desktop and Program Manager do not.
    std::string shot = (dir / "shot.png").string();
    std::string grab = "DISPLAY=" + display + " import -window \"$(DISPLAY=" + display
        + " xdotool search --name '^Q472 ')\" " + sh_word(shot) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(grab.c_str()), 0);
    std::string mean;
    if (FILE* f = popen(("convert " + sh_word(shot) + " -colorspace Gray -format '%[fx:mean]' info:").c_str(), "r")) {
        char buf[64] = {};
        if (std::fgets(buf, sizeof buf, f))
            mean = buf;
        pclose(f);
    }
    ASSERT_FALSE(mean.empty());
    EXPECT_GT(std::stod(mean), 0.2) << "the window is dark";
    close_window();
}

TEST_F(WindowInput, CtrlF12AndTheHostKeyWithSSaveScreenshots)
{
    start({ "boot" });
    ASSERT_TRUE(log_shows("task: start PROGMAN")) << log();
    focus_window();
    // Once with the keyboard free, once held (a click takes it).
    keys("ctrl+F12");
    ASSERT_TRUE(log_shows("screenshot: q472-screenshot-1.png")) << log();
    ASSERT_EQ(x("click 1"), 0);
    keys("ctrl+F12");
    ASSERT_TRUE(log_shows("screenshot: q472-screenshot-2.png")) << log();
    keys("Control_R+s");
    ASSERT_TRUE(log_shows("screenshot: q472-screenshot-3.png")) << log();
    for (int n = 1; n <= 3; ++n) {
        std::string png = read_file(dir / ("q472-screenshot-" + std::to_string(n) + ".png"));
        EXPECT_EQ(png.substr(0, 4), "\x89PNG") << n;
    }
    close_window();
}

// Every file under C/ and the drive state, with contents, for comparing two machines.
std::string machine_files(fs::path const& root)
{
    std::vector<std::string> out;
    for (auto const& e : fs::recursive_directory_iterator(root / "C"))
        if (e.is_regular_file())
            out.push_back(fs::relative(e.path(), root).string() + "\n" + read_file(e.path()));
    std::sort(out.begin(), out.end());
    std::string all;
    for (auto const& s : out)
        all += s + "\n";
    std::string state = read_file(root / "state.ini");
    auto drives = state.find("[drives]");
    return all + (drives == std::string::npos ? "" : state.substr(drives));
}

TEST_F(WindowInput, RecordedSessionReplaysHeadlessToTheSameMachine)
{
    fs::path copy = dir / "copy";
    fs::copy(machine, copy, fs::copy_options::recursive);
    fs::path script = dir / "done.q472";
    start({ "install", "--record", script.string() });
    ASSERT_TRUE(log_shows("task: start INSTALL")) << log();
    focus_window();
    keys("End shift+Home");
    type("A:\\");
    keys("Return");
    ASSERT_TRUE(log_shows("successfully installed")) << log();
    keys("Return");
    ASSERT_TRUE(log_shows("task: end INSTALL")) << log();
    int status = close_window();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string recorded = read_file(script);
    EXPECT_NE(recorded.find("type A:\\"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("key ENTER"), std::string::npos) << recorded;

    std::string replay = sh_word(bin) + " --machine " + sh_word(copy.string()) + " install --script " + sh_word(script.string())
        + " >" + sh_word((dir / "replay.txt").string()) + " 2>&1";
    ASSERT_EQ(std::system(replay.c_str()), 0) << read_file(dir / "replay.txt") << "\n" << recorded;
    EXPECT_TRUE(fs::exists(copy / "C" / "WINDOWS" / "SYSTEM" / "VQ472A.EXE"));
    EXPECT_EQ(machine_files(copy), machine_files(machine)) << recorded;
}

}

namespace {

// Headless commands never load the window's libraries: SDL is only in its shared object.
TEST(WindowLibrary, HeadlessCommandsDoNotLoadSdl)
{
    char const* bin = std::getenv("Q472_BIN");
    if (!bin || !fs::exists(bin))
        GTEST_SKIP() << "Q472_BIN does not name the built tool";
    fs::path out = fs::temp_directory_path() / ("q472-ld-" + std::to_string(::getpid()) + ".txt");
    std::string cmd = "LD_DEBUG=files '" + std::string(bin) + "' help >/dev/null 2>'" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string loaded = read_file(out);
    fs::remove(out);
    EXPECT_NE(loaded.find("libc.so"), std::string::npos) << "LD_DEBUG gave no list";
    EXPECT_EQ(loaded.find("libSDL2"), std::string::npos);
    EXPECT_EQ(loaded.find("libX11"), std::string::npos);
}

}
