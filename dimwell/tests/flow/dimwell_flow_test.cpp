// The power saver run by the built tool after the installer has copied and expanded it from
// the utility disk: the countdown and the bar, the monitor's stand-by, suspend and off with
// their dpms: lines, the wake-up on input, the delays read from QUENLO.INI, the delay dialog
// through the menu bar, the Chinese edition, a second start and a missing PERCENT.DLL.
#include "testsupport/built_tool.h"
#include "win16/host/screen.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace q472_testing;

std::string read_text(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The log lines that start with PREFIX, in order.
std::vector<std::string> lines_starting(std::string const& text, std::string const& prefix)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.starts_with(prefix))
            out.push_back(l);
    return out;
}

// How many pixels of the screenshot have the bar's done colour.
long done_pixels(fs::path const& png)
{
    std::string error;
    auto surface = win16::host::read_png(png.string(), error);
    if (!surface) {
        ADD_FAILURE() << png << ": " << error;
        return -1;
    }
    long n = 0;
    for (int y = 0; y < surface->height(); ++y)
        for (int x = 0; x < surface->width(); ++x)
            n += surface->pixel(x, y) == 0x000080;
    return n;
}

class DimwellFlow : public ToolFixture {
protected:
    DimwellFlow()
        : ToolFixture(Start::NoMachine)
    {
    }

    ToolRun run_script(std::string const& command, std::string const& steps)
    {
        fs::path script = m_dir / (command + ".q472");
        std::ofstream(script) << steps;
        return q472(command + " --script '" + script.string() + "' --log");
    }

    // A new machine of the edition with the utilities installed from the utility disk, as a
    // user does it: the edition's button, then Install, then OK on the closing box.
    void install(std::string const& edition = "us", std::string const& edition_button = "")
    {
        fs::remove_all(machine());
        ASSERT_EQ(q472("new --edition " + edition).status, 0);
        ToolRun r
            = run_script("install", "wait idle\n" + edition_button + "click 203\nanswer ok\nwait idle\n");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        ASSERT_TRUE(fs::exists(windows() / "DIMWELL.EXE"));
        ASSERT_TRUE(fs::exists(windows() / "PERCENT.DLL"));
    }

    ToolRun dimwell(std::string const& steps) { return run_script("dimwell", "wait idle\n" + steps); }

    fs::path windows() const { return machine() / "C" / "WINDOWS"; }
    fs::path shot(std::string const& name) const { return m_dir / (name + ".png"); }
};

constexpr char DefaultQuenlo[]
    = "[StandBy]\r\nMinute=5\r\nSecond=0\r\n\r\n[Suspend]\r\nMinute=5\r\nSecond=0\r\n\r\n"
      "[OFF]\r\nMinute=5\r\nSecond=0\r\n";

TEST_F(DimwellFlow, CountdownAndBarFollowTheIdleSeconds)
{
    install();
    ToolRun r = dimwell("expect-window Power Saver\n"
                        "expect-text class:Static 00:05:00\n"
                        "screenshot "
        + shot("start").string()
        + "\n"
          "wait 1000\n"
          "expect-text class:Static 00:04:59\n"
          "wait 149000\n"
          "expect-text class:Static 00:02:30\n"
          "screenshot "
        + shot("half").string()
        + "\n"
          "wait 150000\n"
          "expect-text class:Static 00:00:00\n"
          "screenshot "
        + shot("full").string() + "\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The bar's inside is 150 x 11 pixels: half of it is 75 columns, all of it 150.
    long start = done_pixels(shot("start"));
    EXPECT_EQ(done_pixels(shot("half")) - start, 75 * 11);
    EXPECT_EQ(done_pixels(shot("full")) - start, 150 * 11);
}

TEST_F(DimwellFlow, MonitorSleepsDeeperStepByStepAndAKeyWakesIt)
{
    install();
    ToolRun r = dimwell("wait 299000\n"
                        "expect-dpms on\n"
                        "wait 1000\n"
                        "expect-dpms standby\n"
                        "expect-text class:Static 00:00:00\n"
                        "wait 299000\n"
                        "expect-dpms standby\n"
                        "wait 1000\n"
                        "expect-dpms suspend\n"
                        "wait 300000\n"
                        "expect-dpms off\n"
                        "wait 600000\n"
                        "expect-dpms off\n"
                        "key SPACE\n"
                        "wait idle\n"
                        "expect-dpms on\n"
                        "expect-text class:Static 00:05:00\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // Each step deeper than stand-by passes through on; the key makes the one call back to on.
    std::vector<std::string> want
        = { "dpms: standby", "dpms: on", "dpms: suspend", "dpms: on", "dpms: off", "dpms: on" };
    EXPECT_EQ(lines_starting(r.out, "dpms: "), want) << r.out;
}

// The stand-by a run ends in is kept with the machine, and the next session's mode set ends it.
TEST_F(DimwellFlow, ANewSessionAfterAStandByStartsWithTheMonitorOn)
{
    install();
    ToolRun sleep = dimwell("wait 300000\nexpect-dpms standby\n");
    ASSERT_EQ(sleep.status, 0) << sleep.out << sleep.err;
    ToolRun next = run_script("win", "wait idle\nexpect-dpms on\n");
    ASSERT_EQ(next.status, 0) << next.out << next.err;
    auto lines = lines_starting(next.out, "");
    ASSERT_GE(lines.size(), 2u) << next.out;
    EXPECT_EQ(lines[0], "dpms: on") << "the mode set comes before the session starts";
    EXPECT_TRUE(lines[1].starts_with("session: start")) << next.out;
}

// (600, 440) is bare desktop below Program Manager's window.
TEST_F(DimwellFlow, AClickOnTheBareDesktopWakesTheMonitor)
{
    install();
    ToolRun r = dimwell("wait 300000\n"
                        "expect-dpms standby\n"
                        "click-at 600 440\n"
                        "wait idle\n"
                        "expect-dpms on\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
}

// The click lands in Program Manager, so the hook runs in another task's turn.
TEST_F(DimwellFlow, MouseInputInAnotherProgramWakesAndRestartsTheCount)
{
    install();
    ToolRun r = dimwell("wait 300000\n"
                        "expect-dpms standby\n"
                        "click-at 300 300\n"
                        "wait idle\n"
                        "expect-dpms on\n"
                        "wait 299000\n"
                        "expect-dpms on\n"
                        "wait 1000\n"
                        "expect-dpms standby\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> want = { "dpms: standby", "dpms: on", "dpms: standby" };
    EXPECT_EQ(lines_starting(r.out, "dpms: "), want) << r.out;
}

TEST_F(DimwellFlow, DelaysComeFromQuenloIni)
{
    struct Case {
        char const* ini;
        char const* first_text;
        long standby_ms;
        long suspend_ms;
    };
    // A Second value counts tens of seconds; a delay of nothing still waits two ticks.
    const Case cases[] = {
        { "[StandBy]\r\nMinute=0\r\nSecond=3\r\n[Suspend]\r\nMinute=1\r\nSecond=0\r\n", "00:00:30", 30000,
            60000 },
        { "[StandBy]\r\nMinute=1\r\nSecond=3\r\n[Suspend]\r\nMinute=0\r\nSecond=0\r\n", "00:01:30", 90000,
            2000 },
        { "[StandBy]\r\nMinute=99\r\nSecond=5\r\n[Suspend]\r\nMinute=2\r\nSecond=0\r\n", "01:39:50", 5990000,
            120000 },
    };
    install();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.first_text);
        std::ofstream(windows() / "QUENLO.INI", std::ios::binary) << c.ini;
        ToolRun r = dimwell("expect-text class:Static " + std::string(c.first_text) + "\nwait "
            + std::to_string(c.standby_ms - 1000) + "\nexpect-dpms on\nwait 1000\nexpect-dpms standby\nwait "
            + std::to_string(c.suspend_ms - 1000) + "\nexpect-dpms standby\nwait 1000\nexpect-dpms suspend\n"
            + "key SPACE\nwait idle\n");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
    }
}

TEST_F(DimwellFlow, ClosingTheWindowWritesTheDelays)
{
    install();
    ASSERT_FALSE(fs::exists(windows() / "QUENLO.INI"));
    ToolRun r = dimwell("close Power Saver\nwait idle\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(read_text(windows() / "QUENLO.INI"), DefaultQuenlo);
    EXPECT_EQ(lines_starting(r.out, "task: end DIMWELL"), std::vector<std::string> { "task: end DIMWELL 0" });
}

// The menu bar's first item, "&Delay" or "設定", where the window stands at the screen's top left.
constexpr char ClickDelayMenu[] = "click-at 16 28\n";

TEST_F(DimwellFlow, DelayDialogFromTheMenuSetsTheDelaysOnOkOnly)
{
    struct Case {
        char const* button;
        char const* countdown;
        char const* standby;
    };
    // Two clicks in the minutes bar page it up by 10 twice; one in the tens bar by 3.
    const Case cases[] = {
        { "click 1\n", "00:25:29", "[StandBy]\r\nMinute=25\r\nSecond=3\r\n" },
        { "click 2\n", "00:04:59", "[StandBy]\r\nMinute=5\r\nSecond=0\r\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.button);
        install();
        ToolRun r = dimwell(std::string(ClickDelayMenu)
            + "expect-window Delay times\n"
              "expect-text 107 5\n"
              "expect-text 108 0\n"
              "expect-text 111 5\n"
              "click 101\n"
              "click 101\n"
              "click 102\n"
              "expect-text 107 25\n"
              "expect-text 108 30\n"
            + c.button
            + "window Power Saver\n"
              "wait 1000\n"
              "expect-text class:Static "
            + c.countdown
            + "\n"
              "close Power Saver\n"
              "wait idle\n");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        std::string ini = read_text(windows() / "QUENLO.INI");
        EXPECT_TRUE(ini.starts_with(c.standby)) << ini;
        EXPECT_TRUE(
            ini.ends_with("[Suspend]\r\nMinute=5\r\nSecond=0\r\n\r\n[OFF]\r\nMinute=5\r\nSecond=0\r\n"))
            << ini;
    }
}

TEST_F(DimwellFlow, MonitorSleepsWhileTheDelayDialogIsOpenAndItsBarsWakeIt)
{
    install();
    ToolRun r = dimwell(std::string(ClickDelayMenu)
        + "expect-window Delay times\n"
          "wait 300000\n"
          "expect-dpms standby\n"
          "click 101\n"
          "wait idle\n"
          "expect-dpms on\n"
          "expect-text 107 15\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(DimwellFlow, ChineseEditionGivesTheChineseWindowMenuAndDialog)
{
    install("zh", "click 242\n");
    ToolRun r = dimwell("expect-window 省電管理員\n"
                        "expect-text class:Static 00:05:00\n"
        + std::string(ClickDelayMenu)
        + "expect-window 省電設定\n"
          "expect-text 107 5\n"
          "click 2\n"
          "wait 300000\n"
          "expect-dpms standby\n"
          "close 省電管理員\n"
          "wait idle\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(read_text(windows() / "QUENLO.INI"), DefaultQuenlo);
}

TEST_F(DimwellFlow, SecondStartEndsSilentlyAndTheFirstKeepsCounting)
{
    install();
    ToolRun r = dimwell("wait 100000\n"
                        "run DIMWELL.EXE\n"
                        "wait idle\n"
                        "window Power Saver\n"
                        "expect-text class:Static 00:03:20\n"
                        "wait 200000\n"
                        "expect-dpms standby\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(lines_starting(r.out, "task: start DIMWELL").size(), 2u) << r.out;
    EXPECT_TRUE(lines_starting(r.out, "box: ").empty()) << r.out;
    // The second instance is gone before the session ends; the first is still running then.
    std::vector<std::string> lines = lines_starting(r.out, "");
    auto standby = std::find(lines.begin(), lines.end(), "dpms: standby");
    ASSERT_NE(standby, lines.end()) << r.out;
    EXPECT_NE(std::find(lines.begin(), standby, "task: end DIMWELL 0"), standby) << r.out;
}

// The box is English in every edition; after it no power saver runs, so the monitor stays on.
TEST_F(DimwellFlow, MissingPercentLibraryIsReportedAndTheProgramEnds)
{
    struct Case {
        char const* edition;
        char const* button;
    };
    const Case cases[] = { { "us", "" }, { "zh", "click 242\n" } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.edition);
        install(c.edition, c.button);
        fs::remove(windows() / "PERCENT.DLL");
        ToolRun r = dimwell(
            "expect-box Cannot load PERCENT.DLL.\nanswer ok\nwait idle\nwait 600000\nexpect-dpms on\n");
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        std::vector<std::string> boxes = { "box: Power Saver | Cannot load PERCENT.DLL." };
        EXPECT_EQ(lines_starting(r.out, "box: "), boxes) << r.out;
        EXPECT_TRUE(lines_starting(r.out, "dpms: ").empty()) << r.out;
        EXPECT_FALSE(fs::exists(windows() / "QUENLO.INI"));
    }
}

}
