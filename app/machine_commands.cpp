// The commands that make and power-cycle machines: new and boot, and help.
#include "app/command.h"
#include "app/edid_file.h"
#include "app/machine_template.h"
#include "pc/file_io.h"
#include "pc/machine_dir.h"

#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace app {

namespace {

// Chooses between the general list, the script reference and one command's page. Help that was
// asked for goes to stdout, so it can be piped into a pager, while complaints go to stderr with
// the usage exit code.
int cmd_help(Context& ctx)
{
    if (ctx.args.empty()) {
        print_help(stdout);
        return ExitOk;
    }
    if (ctx.args.size() > 1) {
        std::fprintf(stderr, "q472 help: name one command, or 'script'\n");
        return ExitUsage;
    }
    // Tested before the command lookup, so the word always means the language reference, and a
    // command of that name could not show its help.
    if (ctx.args[0] == "script") {
        print_script_help(stdout);
        return ExitOk;
    }
    if (auto const* c = find_command(ctx.args[0])) {
        print_command_help(*c, stdout);
        return ExitOk;
    }
    std::fprintf(stderr, "q472 help: unknown command '%s' (see 'q472 help')\n", ctx.args[0].c_str());
    return ExitUsage;
}

// Checks every option before it takes the lock or changes the disk, so a mistyped command leaves
// an existing machine as it was. Then it locks, looks for a machine already there, builds the new
// one in a staging directory and moves it into place as the last step.
int cmd_new(Context& ctx)
{
    // The flag takes no value of its own, so a connector name arrives as an ordinary argument.
    // That is why one argument is allowed with the flag and none without it.
    bool const from_host = ctx.has_flag("edid-from-host");
    if (from_host && ctx.value("edid")) {
        std::fprintf(stderr, "q472 new: give --edid FILE or --edid-from-host, not both\n");
        return ExitUsage;
    }
    if (ctx.args.size() > (from_host ? 1u : 0u)) {
        std::fprintf(stderr, "q472 new: unexpected argument '%s'\n", ctx.args[0].c_str());
        return ExitUsage;
    }
    // Starts from the default profile; each option below overwrites its own field only when it was
    // given.
    pc::Profile profile = new_machine_profile();
    if (auto v = ctx.value("edition")) {
        auto e = pc::parse_edition(*v);
        if (!e) {
            std::fprintf(stderr, "q472 new: --edition %s: allowed us, de, zh, wfw, ja\n", v->c_str());
            return ExitUsage;
        }
        profile.edition = *e;
    }
    if (auto v = ctx.value("memory")) {
        auto kb = pc::parse_memory(*v);
        if (!kb) {
            std::fprintf(stderr, "q472 new: --memory %s: allowed 0.5, 1, 2, 3, 4 (MB)\n", v->c_str());
            return ExitUsage;
        }
        profile.memory_kb = *kb;
    }
    if (auto v = ctx.value("cmos-mb")) {
        char* end = nullptr;
        // The end pointer catches trailing characters, as in "16x". A number too large for a long
        // is clamped by strtol and then fails the upper limit, so the cast below only sees 1 to
        // 63.
        long n = std::strtol(v->c_str(), &end, 10);
        if (v->empty() || *end || n < 1 || n > 63) {
            std::fprintf(stderr, "q472 new: --cmos-mb %s: allowed 1 to 63\n", v->c_str());
            return ExitUsage;
        }
        profile.cmos_mb = static_cast<unsigned>(n);
    }
    if (auto v = ctx.value("windows")) {
        if (*v != "3.00" && *v != "3.10") {
            std::fprintf(stderr, "q472 new: --windows %s: allowed 3.00, 3.10\n", v->c_str());
            return ExitUsage;
        }
        profile.windows_version = *v;
    }
    // Stays empty when neither EDID option is given, and the write step further down is then
    // skipped.
    std::vector<char> edid;
    if (auto v = ctx.value("edid")) {
        std::string error, warning;
        auto read = read_edid_file(*v, error, warning);
        if (!read) {
            std::fprintf(stderr, "q472 new: --edid %s\n", error.c_str());
            return ExitUsage;
        }
        // A warning does not stop the command: the bytes are used as they were read.
        if (!warning.empty())
            std::fprintf(stderr, "q472 new: warning: %s\n", warning.c_str());
        edid = std::move(*read);
    }
    // A failure here is an ordinary failure, not a usage error as with --edid: the command line
    // was right, but this computer gave no EDID.
    if (from_host) {
        std::string error;
        auto read = read_host_edid(ctx.args.empty() ? "" : ctx.args[0], error);
        if (!read) {
            std::fprintf(stderr, "q472 new: --edid-from-host: %s\n", error.c_str());
            return ExitFailure;
        }
        edid = std::move(*read);
    }
    if (ctx.no_save) {
        std::fprintf(stderr, "q472 new: --no-save has nothing to keep from making a machine; leave it out\n");
        return ExitUsage;
    }
    fs::path root = ctx.machine_path;
    // A command at work on the machine keeps it, and the lock stays held while the new one
    // takes its place.
    if (!ctx.lock_machine())
        return ExitMachine;
    // machine.ini is what marks a directory as a machine; one without it needs no --force. The
    // test comes after the lock, so a command that holds the same lock cannot make a machine
    // between the test and the move.
    std::error_code ec;
    if (fs::exists(root / "machine.ini", ec) && !ctx.has_flag("force")) {
        std::fprintf(stderr, "q472 new: %s already holds a machine; add --force to replace it\n",
            root.string().c_str());
        return ExitFailure;
    }
    std::string error;
    // Whatever an interrupted earlier run left in the staging directory is cleared first, so its
    // files cannot mix with the new machine's.
    fs::path const staging = pc::MachineDir::staging_path(root);
    fs::remove_all(staging, ec);
    // Each step runs only if the one before succeeded, and the first failure leaves its text in
    // error. The EDID is written after finish_template, so the user's bytes are the last ones
    // written to that path. The move comes last, so an earlier failure never reaches the machine
    // in root.
    bool made = pc::MachineDir::create(staging, profile, template_root(), error)
        && finish_template(staging, profile, error)
        && (edid.empty()
            || pc::write_file_atomically(staging / profile.monitor_edid, std::string_view(edid.data(), edid.size()), error))
        && pc::MachineDir::move_into_place(staging, root, error);
    // The clean-up reports into ec, which is not looked at, so the message printed is still the
    // one from the step that failed.
    if (!made) {
        fs::remove_all(staging, ec);
        std::fprintf(stderr, "q472 new: %s\n", error.c_str());
        return ExitMachine;
    }
    std::printf("new machine in %s\n", root.string().c_str());
    return ExitOk;
}

// The work is done by the wrapper script, not by this program. Returning the usage code keeps a
// caller from taking this message for a test run that passed.
int cmd_test(Context&)
{
    std::fprintf(stderr, "q472 test: run it through the wrapper at the top of the source tree: ./q472 test\n");
    return ExitUsage;
}

int cmd_fuzz(Context&)
{
    std::fprintf(stderr, "q472 fuzz: run it through the wrapper at the top of the source tree: ./q472 fuzz\n");
    return ExitUsage;
}

int cmd_web(Context&)
{
    std::fprintf(stderr, "q472 web: run it through the wrapper at the top of the source tree: ./q472 web\n");
    return ExitUsage;
}

// The registrars are objects at namespace scope, so their constructors hand over the commands
// during start-up, in this order within the file.
Registrar help_registrar({ "help", "[COMMAND|script]",
    "print this help, a command's own, or the script language with the programs' control IDs", {}, false, false,
    cmd_help });
// The flag beside each option name says whether a value follows it: true for those cmd_new reads
// with value, false for those it asks about with has_flag. The names must match the strings used
// there.
Registrar new_registrar({ "new",
    "[--edition us|de|zh|wfw|ja] [--memory 0.5|1|2|3|4] [--edid FILE | --edid-from-host [CONNECTOR]] [--cmos-mb N] "
    "[--windows 3.00|3.10] [--force]",
    "create a machine from the built-in template; refuses an existing one without --force",
    {
        { "edition", true, "" },
        { "memory", true, "" },
        { "edid", true, "" },
        { "edid-from-host", false, "" },
        { "cmos-mb", true, "" },
        { "windows", true, "" },
        { "force", false, "" },
    },
    false, false, cmd_new });
Registrar test_registrar({ "test", "[--sanitize]",
    "build and run every test, the browser version's page in headless Chromium included (through ./q472; --sanitize "
    "under ASan/UBSan, without the page; no TSan run: tasks are fibers on one thread)",
    { { "sanitize", false, "" } }, false, false, cmd_test });
Registrar fuzz_registrar({ "fuzz", "[TARGET] [SECONDS]",
    "build the fuzz targets with clang and run them over their corpus (through ./q472)", {}, false, false,
    cmd_fuzz });
Registrar web_registrar({ "web", "[--port N] [--no-serve] | test | bench",
    "build the browser version into web/dist/ and serve it on 127.0.0.1; test its page in headless Chromium "
    "against this tool; measure its load time, download size and idle load (through ./q472)",
    {}, false, false, cmd_web });

}

}
