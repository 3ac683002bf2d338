// COMMAND.COM's redirection and pipes: >, >>, < and | on built-ins and programs, the
// devices NUL, CON and PRN, and the pipe's temporary file that is gone afterwards.
#include "command_fixture.h"

using namespace pc::dos;
using pc::dos::testing::CommandTest;

namespace {

class Redirection : public CommandTest {
protected:
    // Drive C holds exactly these files ("NAME=bytes" or "DIR/" entries, separated by ';'
    // as drive_c() shows them).
    void drive_c_holds(std::string const& files)
    {
        for (auto const& e : std::filesystem::directory_iterator(t.c()))
            std::filesystem::remove_all(e.path());
        size_t pos = 0;
        while (pos < files.size()) {
            size_t end = files.find(';', pos);
            std::string entry = files.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            pos = end == std::string::npos ? files.size() : end + 1;
            if (entry.ends_with("/"))
                std::filesystem::create_directories(t.c() / entry);
            else if (size_t eq = entry.find('='); eq != std::string::npos)
                t.put("C/" + entry.substr(0, eq), entry.substr(eq + 1));
        }
        t.dos.drive('C')->forget_usage();
    }
};

}

TEST_F(Redirection, OutputInputAndPipesAsDosHasThem)
{
    t.put("C/DOS/SHOW.EXE", "PRINT shown");
    env.set("PATH", "C:\\DOS");
    struct Case {
        char const* before; // drive C
        char const* line;
        char const* printed;
        char const* after; // drive C
    } const cases[] = {
        { "", "ECHO hello > OUT.TXT", "", "OUT.TXT=hello\r\n" },
        { "OUT.TXT=old\r\n", "ECHO new>>OUT.TXT", "", "OUT.TXT=old\r\nnew\r\n" },
        { "", "ECHO first>>NEW.TXT", "", "NEW.TXT=first\r\n" },
        { "OUT.TXT=old", "ECHO replaced >OUT.TXT", "", "OUT.TXT=replaced\r\n" },
        // A program's output goes where the line sends it, with DOS line ends.
        { "DOS/;DOS/SHOW.EXE=PRINT shown", "SHOW a b > C:\\DOS\\LOG", "",
            "DOS/;DOS/LOG=shown a,b\r\n;DOS/SHOW.EXE=PRINT shown" },
        { "", "ECHO gone > NUL", "", "" },
        { "", "ECHO printed > PRN", "", "" },
        { "", "ECHO shown > CON", "shown", "" },
        { "", "ECHO x > C:\\NODIR\\OUT.TXT", "File creation error", "" },
        { "", "ECHO x >", "Syntax error", "" },
        { "", "MORE < MISSING.TXT", "File not found", "" },
        { "IN.TXT=one\r\ntwo\r\n", "MORE < IN.TXT", "one|two", "IN.TXT=one\r\ntwo\r\n" },
        { "IN.TXT=one\r\n\x1Ahidden", "MORE<IN.TXT >OUT.TXT", "",
            "IN.TXT=one\r\n\x1Ahidden;OUT.TXT=one\r\n" },
        // The pipe's file is made in TEMP (here the root without a TEMP) and removed.
        { "A.TXT=alpha\r\n", "TYPE A.TXT | MORE", "alpha", "A.TXT=alpha\r\n" },
        { "A.TXT=alpha\r\n", "TYPE A.TXT | MORE | MORE > B.TXT", "", "A.TXT=alpha\r\n;B.TXT=alpha\r\n" },
        { "", "ECHO quoted \"a | b > c\"", "quoted \"a | b > c\"", "" },
        { "", "ECHO x | ", "Syntax error", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        drive_c_holds(c.before);
        EXPECT_EQ(run(c.line), c.printed);
        EXPECT_EQ(drive_c(), c.after);
    }
}

TEST_F(Redirection, PipeUsesTempAndLeavesNothingThere)
{
    t.put("C/TEMP/KEEP", "k");
    t.put("C/A.TXT", "alpha\r\n");
    env.set("TEMP", "C:\\TEMP");
    // DIR of the pipe's directory while the pipe runs shows the temporary file.
    std::string listing = run("DIR C:\\TEMP\\*.$$$ | MORE");
    EXPECT_NE(listing.find("%PIPE1   $$$"), std::string::npos) << listing;
    EXPECT_EQ(drive_c(), "A.TXT=alpha\r\n;TEMP/;TEMP/KEEP=k");
}

TEST_F(Redirection, MorePausesEveryScreenAndAnAnsweredKeyGoesOn)
{
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    t.put("C/LONG.TXT", text);
    run("TYPE LONG.TXT | MORE");
    ASSERT_EQ(out.size(), 31u);
    EXPECT_EQ(out[23], "line 24");
    EXPECT_EQ(out[24], "-- More --");
    EXPECT_EQ(out[30], "line 30");
}
