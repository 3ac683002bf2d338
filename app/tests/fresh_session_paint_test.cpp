// A program started after another one ended, or in the session a restart brought up, must
// paint exactly as it does in a session of its own: nothing a task or a session leaves
// behind (a shared brush, a subclassed handle) may show in the next one. Each dialog is
// compared pixel for pixel with the same dialog in a fresh session on the same machine.
#include "testsupport/built_tool.h"
#include "win16/host/screen.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace q472_testing;

class FreshSessionPaint : public ToolFixture {
protected:
    // The screenshots of `steps`, where each "shot NAME" line becomes a screenshot named
    // PREFIX-NAME.png in the scratch directory.
    std::string with_shots(std::string const& steps, std::string const& prefix)
    {
        std::string out;
        for (auto const& line : lines_of(steps)) {
            if (line.starts_with("shot "))
                out += "screenshot " + (m_dir / (prefix + "-" + line.substr(5) + ".png")).string() + "\n";
            else
                out += line + "\n";
        }
        return out;
    }

    fs::path script(std::string const& name, std::string const& text)
    {
        fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    void expect_same_pixels(std::string const& name)
    {
        std::string error;
        auto a = win16::host::read_png((m_dir / ("after-" + name + ".png")).string(), error);
        ASSERT_TRUE(a) << name << ": " << error;
        auto b = win16::host::read_png((m_dir / ("fresh-" + name + ".png")).string(), error);
        ASSERT_TRUE(b) << name << ": " << error;
        ASSERT_EQ(a->width(), b->width()) << name;
        ASSERT_EQ(a->height(), b->height()) << name;
        long differ = 0;
        int fx = -1, fy = -1;
        for (int y = 0; y < a->height(); ++y)
            for (int x = 0; x < a->width(); ++x)
                if (a->pixel(x, y) != b->pixel(x, y) && differ++ == 0)
                    fx = x, fy = y;
        EXPECT_EQ(differ, 0) << name << ": first difference at " << fx << "," << fy;
    }

    void install_once()
    {
        auto r = q472("install --script '"
            + script("install.q472", "click 203\nanswer ok\nwait idle\n").string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
    }
};

// The mode dialog with its focus moved by two clicks, as the user leaves it.
constexpr char const* SetupSteps = "run C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP\n"
                                   "wait idle\n"
                                   "click 102\n"
                                   "click 101\n"
                                   "click 113\n"
                                   "shot mode\n";

TEST_F(FreshSessionPaint, SetupAfterTheInstallerEndedPaintsAsInItsOwnSession)
{
    auto r = q472("install --script '"
        + script("a.q472", with_shots(std::string("click 203\nanswer ok\nwait idle\n") + SetupSteps, "after"))
              .string()
        + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    r = q472("win --script '" + script("b.q472", with_shots(SetupSteps, "fresh")).string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    expect_same_pixels("mode");
}

// Every dialog and message box of the three programs, opened one after another; the power
// saver's first, as the one a restart left unpainted.
constexpr char const* EveryDialog = "run DIMWELL.EXE\n"
                                    "wait idle\n"
                                    "shot power-saver\n"
                                    "key ALT+D\n"
                                    "wait idle\n"
                                    "shot delay\n"
                                    "click 2\n"
                                    "key ALT+A\n"
                                    "wait idle\n"
                                    "shot about\n"
                                    "click 1\n"
                                    "wait idle\n"
                                    "run A:\\INSTALL.EXE\n"
                                    "wait idle\n"
                                    "expect-box Run this program in standard VGA mode.\n"
                                    "shot install-box\n"
                                    "answer ok\n"
                                    "wait idle\n"
                                    "run C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP\n"
                                    "wait idle\n"
                                    "shot mode\n"
                                    "click 132\n"
                                    "shot monitor-information\n"
                                    "answer ok\n"
                                    "click 103\n"
                                    "click 122\n"
                                    "click 213\n"
                                    "wait idle\n"
                                    "shot disk-prompt\n"
                                    "click 214\n"
                                    "wait idle\n"
                                    "shot not-set-up\n"
                                    "answer ok\n"
                                    "wait idle\n";

TEST_F(FreshSessionPaint, EveryDialogAfterARestartPaintsAsInAFreshSession)
{
    install_once();
    // 256 colours need no disk, so the mode dialog's OK ends in the restart question.
    std::string restart
        = "click 112\nclick 213\nwait idle\nexpect-box Restart Windows now?\nanswer yes\nwait idle\n";
    auto r = q472("setup --log --script '"
        + script("a.q472", with_shots(restart + EveryDialog, "after")).string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find("session: start 640x480 256"), std::string::npos) << r.out;
    r = q472("win --script '" + script("b.q472", with_shots(EveryDialog, "fresh")).string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    for (auto const* name : { "install-box", "mode", "monitor-information", "disk-prompt", "not-set-up",
             "power-saver", "delay", "about" })
        expect_same_pixels(name);
}

}
