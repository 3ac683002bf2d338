// The q472 command line: options before or after the command word, both value forms, the DOS
// line taken whole, and usage errors with exit 2.
#include "app/command.h"

#include <gtest/gtest.h>

namespace {

// Hands argument lists straight to the parser and checks the Context it fills in, without starting
// a separate process. An empty optional from parse means the line was accepted and the Context can
// be read; a value is the exit code to end with. A Context is made anew for each line, so nothing
// set by one line can show up in the next. Only the help options go through app::run, as their
// result is an exit code.
std::optional<int> parse(std::vector<std::string> const& argv, app::Context& ctx)
{
    return app::parse_command_line(argv, ctx);
}

}

TEST(CommandLine, OptionsStandBeforeOrAfterTheCommandInBothForms)
{
    struct Row {
        std::vector<std::string> argv;
        char const* command;
        char const* machine;
        bool log;
    } rows[] = {
        { { "--machine", "m1", "regs" }, "regs", "m1", false },
        { { "regs", "--machine=m2" }, "regs", "m2", false },
        { { "--log", "boot", "--machine", "m3" }, "boot", "m3", true },
        { { "boot", "--script=s.q472", "--machine=m4" }, "boot", "m4", false },
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.argv[0] + " " + r.argv[1]);
        app::Context ctx;
        // Tests that no exit code came back, not that the code is zero: an optional holding 0
        // would fail here too.
        ASSERT_FALSE(parse(r.argv, ctx));
        ASSERT_TRUE(ctx.command);
        EXPECT_EQ(ctx.command->name, r.command);
        EXPECT_EQ(ctx.machine_path, r.machine);
        EXPECT_TRUE(ctx.machine_given);
        EXPECT_EQ(ctx.log, r.log);
    }
    app::Context ctx;
    ASSERT_FALSE(parse({ "boot", "--script", "s.q472" }, ctx));
    EXPECT_TRUE(ctx.headless) << "--script implies --headless";
    EXPECT_EQ(ctx.script, "s.q472");
}

TEST(CommandLine, TheDosLineIsTakenWholeWithItsOwnOptions)
{
    app::Context ctx;
    // The words after dos are joined with single spaces into one argument, so this --log goes to
    // the DOS program; --machine still counts because it stands before dos.
    ASSERT_FALSE(parse({ "--machine", "m", "dos", "A:\\VQ472A.EXE", "16", "--log", "2" }, ctx));
    ASSERT_EQ(ctx.args.size(), 1u);
    EXPECT_EQ(ctx.args[0], "A:\\VQ472A.EXE 16 --log 2");
    EXPECT_FALSE(ctx.log);
}

TEST(CommandLine, UsageErrorsExitTwo)
{
    std::vector<std::vector<std::string>> rows = {
        { "frobnicate" },
        { "regs", "--nonsense" },
        { "regs", "--log" }, // a session option on a command without a session
        { "boot", "--machine" }, // a value is missing
        { "boot", "--headless=yes" }, // a flag takes no value
    };
    for (auto const& argv : rows) {
        SCOPED_TRACE(argv.back());
        app::Context ctx;
        EXPECT_EQ(parse(argv, ctx), std::optional<int>(app::ExitUsage));
    }
    app::Context none;
    ASSERT_FALSE(parse({}, none));
    EXPECT_FALSE(none.command) << "no command prints the help";
    EXPECT_EQ(app::run({ "--help" }), app::ExitOk);
    EXPECT_EQ(app::run({ "regs", "-h" }), app::ExitOk);
}
