// `cmake --install` with DESTDIR, then the installed q472 used from a directory of its own
// with no source tree in reach: a machine, an installation, the tour, the manual page and
// the completion.
#include "app/command.h"
#include "tools/package/tests/package_support.h"

#include <fstream>
#include "q472_install_dirs.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace package_test;

namespace {

// The install runs once for the whole suite and its result is kept in static members. The tests
// share one home and one work folder, so each uses names of its own there.
class InstalledTree : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_scratch = new Scratch;
        fs::path destdir = s_scratch->path / "dest";
        // DESTDIR is put in front of the prefix, so /opt/q472 ends up as dest/opt/q472 in the
        // scratch folder and the real /opt is not touched.
        s_install = shell("DESTDIR=" + sh_quote(destdir) + " " + sh_quote(Q472_CMAKE) + " --install "
            + sh_quote(Q472_BINARY_DIR) + " --prefix /opt/q472");
        s_prefix = destdir / "opt" / "q472";
        fs::create_directories(s_scratch->path / "home");
        fs::create_directories(s_scratch->path / "work");
    }
    static void TearDownTestSuite()
    {
        delete s_scratch;
        s_scratch = nullptr;
    }
    // Checked here rather than in SetUpTestSuite, because a fatal failure in SetUp keeps the test
    // body from running. After a failed install each test reports it with the output.
    void SetUp() override { ASSERT_EQ(s_install.status, 0) << s_install.output; }

    static fs::path bin() { return s_prefix / "bin" / "q472"; }
    static fs::path share() { return s_prefix / "share"; }
    static fs::path work() { return s_scratch->path / "work"; }
    // args is shell text and is not quoted here; callers quote the paths they put in it.
    static Shell q472(std::string const& args)
    {
        return shell(as_user(s_scratch->path / "home", work()) + sh_quote(bin()) + " " + args);
    }

    static Scratch* s_scratch;
    static Shell s_install;
    static fs::path s_prefix;
};

Scratch* InstalledTree::s_scratch = nullptr;
Shell InstalledTree::s_install;
fs::path InstalledTree::s_prefix;

// The paths are relative to the prefix, and each is reported by name, so one run lists whatever is
// missing.
TEST_F(InstalledTree, PutsEachFileWhereTheLayoutSays)
{
    for (char const* rel : { "bin/q472", "share/q472/template/C/AUTOEXEC.BAT", "share/q472/template/floppies/utility",
             "share/q472/tour/install.q472", "share/man/man1/q472.1.gz", "share/bash-completion/completions/q472" })
        EXPECT_TRUE(fs::exists(s_prefix / rel)) << rel;
    // The window's shared object, where the binary looks for it, when this build has one.
    if (fs::exists(fs::path(Q472_BINARY_DIR) / "libq472_window.so")) {
        EXPECT_TRUE(fs::exists((s_prefix / "bin" / Q472_BIN_TO_PLUGINS / "libq472_window.so").lexically_normal()));
    }
}

TEST_F(InstalledTree, MakesAMachineAndInstallsFromTheShareFolder)
{
    fs::path machine = work() / "pc";
    // The template can only come from the installed share folder if the program finds its data
    // relative to itself, as the test without that folder shows.
    Shell made = q472("new --machine " + sh_quote(machine));
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_TRUE(fs::exists(machine / "C" / "WINDOWS" / "WIN.INI"));
    EXPECT_TRUE(fs::is_directory(machine / "floppies" / "utility"));

    fs::create_directories(work() / "q472-tour");
    Shell installed = q472("install --machine " + sh_quote(machine) + " --script "
        + sh_quote(share() / "q472" / "tour" / "install.q472"));
    ASSERT_EQ(installed.status, 0) << installed.output;
    EXPECT_TRUE(fs::exists(machine / "C" / "WINDOWS" / "SYSTEM" / "VQ472A.EXE"));
    EXPECT_TRUE(fs::exists(machine / "C" / "WINDOWS" / "DIMWELL.EXE"));
}

TEST_F(InstalledTree, RunsTheTour)
{
    // A folder of its own keeps the tour's q472-tour apart from the one the installation test
    // makes in work.
    fs::path here = work() / "tour";
    fs::create_directories(here);
    Shell tour = shell(as_user(s_scratch->path / "home", here) + sh_quote(bin()) + " tour");
    ASSERT_EQ(tour.status, 0) << tour.output;
    // The leading space matters: without it "10 failed, 0 skipped." would match as well.
    EXPECT_NE(tour.output.find(" 0 failed, 0 skipped."), std::string::npos) << tour.output;
    EXPECT_TRUE(fs::exists(here / "q472-tour" / "03-installed.png")) << tour.output;
}

// Copies the binary alone to a place with no share folder beside it. The command has to fail, name
// the missing template and leave no machine.ini behind.
TEST_F(InstalledTree, SaysWhatIsMissingWithoutItsShareFolder)
{
    fs::path lonely = s_scratch->path / "lonely" / "bin";
    fs::create_directories(lonely);
    fs::copy_file(bin(), lonely / "q472", fs::copy_options::overwrite_existing);
    fs::path machine = work() / "never";
    Shell made = shell(as_user(s_scratch->path / "home", work()) + sh_quote(lonely / "q472") + " new --machine "
        + sh_quote(machine));
    EXPECT_NE(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("share/q472/template is missing"), std::string::npos) << made.output;
    EXPECT_FALSE(fs::exists(machine / "machine.ini"));
}

TEST_F(InstalledTree, TestAndFuzzPointToTheSourceTree)
{
    for (char const* cmd : { "test", "fuzz" }) {
        // A build may come without one of these commands, and then there is nothing to ask of it.
        if (!app::find_command(cmd))
            continue;
        Shell r = q472(cmd);
        EXPECT_NE(r.status, 0) << cmd;
        EXPECT_NE(r.output.find("source tree"), std::string::npos) << cmd << ": " << r.output;
    }
}

// Checks the page twice: groff reads the source for mistakes, then man renders it and the text is
// compared with the program's own command table. A command added to the table but absent from the
// help fails here.
TEST_F(InstalledTree, ManualPageCoversEveryCommandAndFormatsCleanly)
{
    fs::path page = share() / "man" / "man1" / "q472.1.gz";
    // groff's warnings (-ww) name any macro or escape the page gets wrong.
    Shell lint = shell("zcat " + sh_quote(page) + " | groff -man -Tutf8 -ww -z");
    // A warning need not change groff's exit status, so the output has to be empty as well.
    EXPECT_EQ(lint.status, 0) << lint.output;
    EXPECT_EQ(lint.output, "");
    // The wide setting keeps summaries from being wrapped early, and col -b removes the backspaces
    // used for bold and underline.
    Shell text = shell("zcat " + sh_quote(page) + " | MANWIDTH=200 man -l - | col -b");
    ASSERT_EQ(text.status, 0) << text.output;
    for (auto const& c : app::commands()) {
        // Each command is its own entry, with its summary under it.
        EXPECT_NE(text.output.find("\n       " + std::string(c.name)), std::string::npos) << c.name;
        // Comparing the first 30 characters leaves out the later part of a summary, where a line
        // break could fall.
        std::string start(c.summary.substr(0, 30));
        EXPECT_NE(text.output.find(start), std::string::npos) << c.name << ": " << start;
    }
    for (char const* heading : { "NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT CODES" })
        EXPECT_NE(text.output.find(std::string("\n") + heading + "\n"), std::string::npos) << heading;
    // The help is printed under a placeholder home, which has to appear as "~" on the page; the
    // next check makes sure that no path of the build folder got in.
    EXPECT_NE(text.output.find("~/.local/share/q472/default"), std::string::npos);
    EXPECT_EQ(text.output.find(Q472_BINARY_DIR), std::string::npos);
}

// What `q472 WORDS<TAB>` offers, from the installed completion.
struct CompletionCase {
    char const* line; // the words before the cursor, then the word being completed
    // Both words are compared with whole lines of the answer, not with parts of them.
    char const* offered;
    char const* not_offered;
};

TEST_F(InstalledTree, CompletesCommandsOptionsDisksAndScripts)
{
    fs::path machine = work() / "completion-pc";
    ASSERT_EQ(q472("new --machine " + sh_quote(machine)).status, 0);
    // Two files with different endings show the difference: after --script only the .q472 file may
    // be offered, while edid takes a file of another name.
    std::ofstream(work() / "steps.q472") << "wait idle\n";
    std::ofstream(work() / "notes.txt") << "x\n";
    std::string m = machine.string();
    CompletionCase const cases[] = {
        { "q472 ", "new", "--machine" },
        { "q472 di", "disk", "dos" },
        { "q472 disk ", "insert", "utility" },
        { "q472 new --ed", "--edition", "--machine=" },
        { "q472 new --edition ", "wfw", "new" },
        { "q472 --machine pc-x install --", "--script", "--edition" },
        { "q472 install --script ", "steps.q472", "notes.txt" },
        { "q472 edid ", "notes.txt", "new" },
    };
    // Calls the completion function directly, with the two variables bash would set on a TAB, and
    // prints the answers one to a line.
    auto complete = [&](std::string const& line) {
        std::string words = line;
        if (words.ends_with(' '))
            words += "''";
        std::string script = "source " + sh_quote(share() / "bash-completion" / "completions" / "q472")
            + "; COMP_WORDS=(" + words + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _q472;"
            + " printf '%s\\n' \"${COMPREPLY[@]}\"";
        // The installed bin folder comes first in PATH, so a bare q472 in the script means the
        // installed one.
        return shell(as_user(s_scratch->path / "home", work()) + "PATH=" + sh_quote(bin().parent_path())
            + ":\"$PATH\" bash -c " + sh_quote(script));
    };
    for (auto const& c : cases) {
        Shell r = complete(c.line);
        EXPECT_EQ(r.status, 0) << c.line << r.output;
        // The added line end lets the first answer match too, so "new" is found only as a full
        // line and not inside a longer word.
        EXPECT_NE(("\n" + r.output).find(std::string("\n") + c.offered + "\n"), std::string::npos)
            << c.line << " -> " << r.output;
        EXPECT_EQ(("\n" + r.output).find(std::string("\n") + c.not_offered + "\n"), std::string::npos)
            << c.line << " -> " << r.output;
    }
    // Library disks come from the machine the line names, by ID and by label.
    Shell disks = complete("q472 --machine " + sh_quote(m) + " disk insert ");
    EXPECT_NE(disks.output.find("utility\n"), std::string::npos) << disks.output;
    EXPECT_NE(disks.output.find("us-disk2\n"), std::string::npos) << disks.output;
    Shell labels = complete("q472 --machine " + sh_quote(m) + " disk insert Vis");
    EXPECT_NE(labels.output.find("Vistrel"), std::string::npos) << labels.output;
    // A machine that does not exist is never made by completing.
    Shell none = complete("q472 --machine " + sh_quote(work() / "no-such-pc") + " disk insert ");
    // With no answers printf still runs its format once, which leaves a single line end.
    EXPECT_EQ(none.output, "\n"); // printf's one line for no words
    EXPECT_FALSE(fs::exists(work() / "no-such-pc"));
}

}
