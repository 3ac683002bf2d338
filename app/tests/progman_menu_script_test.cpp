// Program Manager's File > Run followed as the utility disk's README tells a person: by the
// keyboard, from a script of a whole machine, with the installer starting from the floppy
// and Exit Windows ending the session once confirmed.
#include "testsupport/built_tool.h"

#include <string>

namespace {

using namespace q472_testing;

using ProgmanMenuScript = ToolFixture;

TEST_F(ProgmanMenuScript, FileRunByKeyboardStartsTheInstallerFromTheFloppy)
{
    // Each line of the literal is one script command, run in order. The doubled backslash is C++
    // escaping, so the script itself reads A:\INSTALL.EXE.
    fs::path script = write_script("key ALT+F\n"
                                   "key R\n"
                                   "expect-window Run\n"
                                   "type A:\\INSTALL.EXE\n"
                                   "key ENTER\n"
                                   "wait idle\n"
                                   "expect-text 203 &OK\n");
    auto r = q472("boot --log --script '" + script.string() + "'");
    // A failed run stops the test here, with both output streams printed, because the log searches
    // below mean little unless the script got through.
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("task: start INSTALL"), std::string::npos) << r.out;
    // Boxes are logged as "box: title | text", so this search rules out any box titled Program
    // Manager, whatever its text.
    EXPECT_EQ(r.out.find("box: Program Manager"), std::string::npos) << r.out;
}

TEST_F(ProgmanMenuScript, RunOfAMissingFileShowsTheBoxAndExitWindowsEndsTheSession)
{
    // The three pieces of the long expect-box text have no newline between them, so they join into
    // one script line that ends after "available."; a newline inside would split the command in
    // two.
    fs::path script = write_script("key ALT+F\n"
                                   "key R\n"
                                   "type A:\\SETUP.EXE\n"
                                   "key ENTER\n"
                                   "expect-box Cannot find file A:\\SETUP.EXE (or one of its components). Check to "
                                   "ensure the path and filename are correct and that all required libraries are "
                                   "available.\n"
                                   "answer ok\n"
                                   "key ALT+F\n"
                                   "key X\n"
                                   "expect-box This will end your Windows session.\n"
                                   "answer ok\n");
    auto r = q472("boot --log --script '" + script.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    // Title and text are matched together, which ties this message to the Exit Windows box and not
    // to the missing-file box answered earlier.
    EXPECT_NE(r.out.find("box: Exit Windows | This will end your Windows session."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("task: end PROGMAN"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("session: end"), std::string::npos) << r.out;
}

// Alt+F4 on Program Manager is leaving Windows, so it asks as Exit Windows does; Cancel keeps
// the session and everything in it.
TEST_F(ProgmanMenuScript, ClosingProgramManagerAsksBeforeEndingTheSession)
{
    // Two ways of closing are tried in one session: ALT+F4 answered with cancel, then the close
    // command answered with ok. The expect-window between them shows that the window outlived the
    // cancel.
    fs::path script = write_script("window Program Manager\n"
                                   "key ALT+F4\n"
                                   "expect-box This will end your Windows session.\n"
                                   "answer cancel\n"
                                   "expect-window Program Manager\n"
                                   "close Program Manager\n"
                                   "expect-box This will end your Windows session.\n"
                                   "answer ok\n");
    auto r = q472("boot --log --script '" + script.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    auto first = r.out.find("box: Exit Windows");
    // This has to be an ASSERT: npos + 1 wraps to 0, so after a failed first search the next one
    // would start again from the beginning.
    ASSERT_NE(first, std::string::npos) << r.out;
    // Starting one character past the first match keeps the search from finding the same box
    // again. Both the cancelled and the confirmed close must have logged one.
    EXPECT_NE(r.out.find("box: Exit Windows", first + 1), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("task: end PROGMAN"), std::string::npos) << r.out;
}

}
