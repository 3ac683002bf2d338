// The help text read back as structure, and what the page and the completion make of it.
#include "tools/manual/help_text.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace manual;

namespace {

// The sample takes the parser down its different paths: terms with their description on deeper
// lines, terms and descriptions side by side, a heading with text after its colon, and a
// capitalised line that is no heading.
char const* const Help = R"(usage: q472 [OPTION...] COMMAND [ARG...]

A PC of 1994, simulated. Second sentence.

commands:
  new [--edition us|de] [--edid FILE | --edid-from-host [CONNECTOR]] [--force]
      create a machine;
      refuses an existing one
  disk list | insert ID|LABEL [A:|B:] | import FILE.img [--id ID]
      change floppies
  test [--sanitize|--tsan]
      build and run every test
  help [COMMAND|script]
      print this help

options:
  --machine DIR     the simulated PC (default ~/.local/share/q472/default)
  --script FILE     run a script
  --screenshot FILE save the screen
  --log             one line per event

exit codes: 0 done, 1 the command failed,
            2 usage
Keys:
    Ctrl+F12   screenshot
    .dot line \ with a backslash
)";

// Checks the parsed structure by itself, before any output is made from it.
TEST(HelpText, ReadsSectionsEntriesAndParagraphs)
{
    HelpText h = parse_help(Help);
    EXPECT_EQ(h.usage, "q472 [OPTION...] COMMAND [ARG...]");
    // The untitled opening, commands, options and exit codes make four; usage is kept apart and
    // adds no section. The assertion stops the test before the indexing below could run out of
    // range.
    ASSERT_GE(h.sections.size(), 4u);
    EXPECT_EQ(h.sections[0].title, "");
    EXPECT_EQ(h.sections[0].blocks.at(0).lines.at(0), "A PC of 1994, simulated. Second sentence.");

    auto const* commands = h.find("commands");
    ASSERT_TRUE(commands);
    auto const& entries = commands->blocks.at(0).entries;
    ASSERT_EQ(entries.size(), 4u);
    // The two description lines are joined by one space, whatever their indentation was.
    EXPECT_EQ(entries[0].body, "create a machine; refuses an existing one");
    EXPECT_EQ(entries[1].term, "disk list | insert ID|LABEL [A:|B:] | import FILE.img [--id ID]");

    // The option whose name fills the column up to one space is still split at the column.
    auto const* options = h.find("options");
    ASSERT_TRUE(options);
    auto const& opts = options->blocks.at(0).entries;
    // Three of the four lines have a wide gap, and all three put the description at column 20.
    // That settles the column for "--screenshot FILE", which has only one space before its
    // description.
    ASSERT_EQ(opts.size(), 4u);
    EXPECT_EQ(opts[2].term, "--screenshot FILE");
    EXPECT_EQ(opts[2].body, "save the screen");
    EXPECT_EQ(opts[3].term, "--log");

    auto const* exits = h.find("exit codes");
    ASSERT_TRUE(exits);
    // The indented "2 usage" joins the text after the colon. The paragraph ends at "Keys:", which
    // stands at the left margin.
    EXPECT_EQ(exits->blocks.at(0).lines.at(0), "0 done, 1 the command failed, 2 usage");
    // "Keys:" starts with a capital: ordinary text, and the lines under it stay as printed.
    EXPECT_EQ(h.find("Keys"), nullptr);
}

TEST(HelpText, PageEscapesWhatRoffWouldTakeAsMarkup)
{
    ManualInput in;
    in.help = parse_help(Help);
    in.version = "1.2";
    std::string page = roff_page(in);
    EXPECT_NE(page.find(".TH Q472 1 \"\" \"q472 1.2\""), std::string::npos);
    // The name line takes the first sentence alone, without its full stop and with a small first
    // letter.
    EXPECT_NE(page.find(".SH NAME\nq472 \\- a PC of 1994, simulated\n"), std::string::npos) << page;
    EXPECT_NE(page.find(".SH EXIT CODES\n"), std::string::npos);
    // The first word is bold and FILE italic, while "us|de" stays plain because it is in lower
    // case.
    EXPECT_NE(page.find("\\fBnew\\fR [\\-\\-edition us|de] [\\-\\-edid \\fIFILE\\fR"), std::string::npos) << page;
    EXPECT_NE(page.find("\\-\\-machine\\fR \\fIDIR\\fR\n"), std::string::npos) << page;
    // A preformatted line starting with a dot must not become a request; backslashes print.
    EXPECT_NE(page.find("\n.nf\n"), std::string::npos);
    // The line stays preformatted: only "Ctrl+F12" above it has a gap, and one vote makes no
    // column.
    EXPECT_NE(page.find("\n\\&.dot line \\e with a backslash\n"), std::string::npos) << page;
    // Looks at each later line that begins with a dot and cuts out the word up to a space or line
    // end. A word outside the list means help text has slipped through as a request. The opening
    // .TH has no line end before it and is checked above instead.
    for (size_t at = 0; (at = page.find("\n.", at)) != std::string::npos; ++at) {
        std::string request = page.substr(at + 1, page.find_first_of(" \n", at + 1) - at - 1);
        static char const* const known[] = { ".TH", ".nh", ".ad", ".SH", ".SS", ".PP", ".TP", ".RS", ".RE", ".nf", ".fi" };
        EXPECT_NE(std::find(std::begin(known), std::end(known), request), std::end(known)) << request;
    }
}

TEST(HelpText, PageTakesEachCommandsOwnHelpAndTheScriptReference)
{
    ManualInput in;
    in.help = parse_help(Help);
    // The key "disk" has to match the first word of "disk list | insert ..." in the sample.
    in.per_command.emplace_back("disk", parse_help("usage: q472 disk list\n\nThe library of floppies.\n"));
    // Both descriptions start at column 14 (2 + 8 + 4 and 2 + 7 + 5), so the lines are read as two
    // definitions.
    in.script = parse_help("Scripts run one command a line.\n\ncommands:\n  click ID    press the button\n"
                           "  wait MS     advance the clock\n");
    std::string page = roff_page(in);
    size_t disk = page.find("\\fBdisk\\fR");
    size_t own = page.find("The library of floppies.");
    size_t test = page.find("\\fBtest\\fR");
    ASSERT_NE(own, std::string::npos) << page;
    // The command's own help must come after its entry and before the entry of the next command.
    EXPECT_LT(disk, own);
    EXPECT_LT(own, test);
    // The opening paragraph has no title and so no .SS line; "commands" becomes a subsection and
    // keeps its small letters.
    EXPECT_NE(page.find(".SH SCRIPTS\n.PP\nScripts run one command a line.\n.SS commands\n.TP\n\\fBclick\\fR \\fIID\\fR\n"
                        "press the button\n"),
        std::string::npos)
        << page;
}

// Each expected piece is searched for by itself, so the order of the tables is left open, but the
// order of words within a piece is fixed. "--help" is expected among the global options although
// the sample does not list it, and "--script" has a kind of its own although its placeholder is
// FILE, like that of "--screenshot".
TEST(HelpText, CompletionTablesFollowTheSynopses)
{
    std::string t = completion_tables(parse_help(Help));
    for (char const* line : {
             "_q472_commands='new disk test help'\n",
             "_q472_global='--machine --script --screenshot --log --help'\n",
             "['disk']='list insert import'",
             "['new']='--edition --edid --edid-from-host --force'",
             "['test']='--sanitize --tsan'",
             "['disk import']='--id'",
             "['--machine']='dir'",
             "['--script']='script'",
             "['--screenshot']='file'",
             "['new --edition']='words:us,de'",
             "['new --edid']='file'",
             "['disk import --id']='none'",
             "['disk insert']='disk words:A:,B:'",
             "['disk import']='file'",
             "['help']='command:script'",
         })
        EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
    // An option with an optional value completes as a flag.
    EXPECT_EQ(t.find("--edid-from-host']="), std::string::npos) << t;
}

}
