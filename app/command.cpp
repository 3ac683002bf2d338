// Command-line parsing and dispatch for q472.
#include "app/command.h"
#include "app/machine_template.h"
#include "app/run_time_files.h"
#include "q472_install_dirs.h"
#include "pc/machine_dir.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace app {

// Holds the command table, turns the words of a command line into a Context and runs the chosen
// command on it. Registrars fill the table during static initialization; run then answers help and
// version requests, has parse_command_line fill the Context, and calls the command's function. A
// command that needs the simulated PC calls Context::open_machine, which takes the lock, builds
// the default machine if it is absent, checks it and, with --no-save, switches to a scratch copy.
// The lock and that copy belong to the Context, so they last as long as it does.
static std::vector<Command>& registry()
{
    // Local to the function so that it is constructed by whichever Registrar calls first; the
    // initialization order of statics in different source files is not fixed, and a
    // namespace-scope vector could be used before its constructor ran.
    static std::vector<Command> table;
    return table;
}

// Appending can reallocate the table, so registration has to be over before anyone keeps a pointer
// from find_command.
Registrar::Registrar(Command command) { registry().push_back(std::move(command)); }

std::vector<Command> const& commands() { return registry(); }

// Returns a pointer into the table itself, or nullptr for an unknown name. If two commands shared
// a name, the one registered first would win.
Command const* find_command(std::string_view name)
{
    for (auto const& c : registry())
        if (c.name == name)
            return &c;
    return nullptr;
}

// Accepted with every command. find_option looks here first, so a command's own option of the same
// name would never be reached.
static OptionSpec const GlobalOptions[] = {
    { "machine", true, "the simulated PC's directory" },
    { "no-save", false, "run on the machine as it is and save nothing back" },
};
// find_option recognizes these for every command, but parse_command_line refuses them unless the
// command has session set, which gives a clearer message than "unknown option".
static OptionSpec const SessionOptions[] = {
    { "headless", false, "run without a window" },
    { "script", true, "run a script (implies --headless)" },
    { "screenshot", true, "save the screen as PNG at the end" },
    { "log", false, "print one line per event" },
    { "record", true, "write what you do in the window as a script" },
};

// Sees only the command's own valueless options; the global and session ones are stored in fields
// of their own, so has_flag("headless") is false even when --headless was given.
bool Context::has_flag(std::string_view f) const { return std::find(flags.begin(), flags.end(), f) != flags.end(); }

std::optional<std::string> Context::value(std::string_view name) const
{
    auto it = values.find(name);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

std::filesystem::path template_root()
{
    // A variable that is set but empty counts as unset.
    if (char const* env = std::getenv("Q472_TEMPLATE"); env && *env)
        return env;
    return run_time_files().template_dir;
}

bool Context::lock_machine()
{
    // The lock is kept in the context, so later calls succeed at once without locking again.
    if (lock)
        return true;
    std::string error;
    // Names this process to whoever finds the machine locked, for example 'q472 regs' (process
    // 1234).
    std::string holder = "'q472 " + std::string(command ? command->name : "") + "' (process "
        + std::to_string(::getpid()) + ")";
    lock = pc::MachineDir::lock(machine_path, holder, error);
    if (!lock) {
        std::fprintf(stderr, "q472: %s\n", error.c_str());
        return false;
    }
    return true;
}

namespace {

    // --no-save: the command runs on a copy, so that nothing it does (drive C's files, the
    // floppies, the registers) reaches the machine.
    bool make_scratch_copy(
        std::filesystem::path const& root, std::filesystem::path& out, std::shared_ptr<void>& holder, std::string& error)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "q472-no-save-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real directory name from here
        // on.
        if (!::mkdtemp(pattern.data())) {
            error = "--no-save: cannot make a scratch copy in " + fs::temp_directory_path(ec).string() + ": "
                + std::strerror(errno);
            return false;
        }
        auto* dir = new fs::path(pattern);
        // Handed over before the copy starts, so that a copy that fails halfway is removed too.
        // The deleter uses the error_code form of remove_all because it must not throw.
        holder = std::shared_ptr<void>(dir, [](void* p) {
            auto* d = static_cast<fs::path*>(p);
            std::error_code e;
            fs::remove_all(*d, e);
            delete d;
        });
        // A subdirectory that does not exist yet, so fs::copy creates it and puts the contents of
        // root directly in it.
        out = fs::path(pattern) / "machine";
        fs::copy(root, out, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (ec) {
            error = "--no-save: cannot copy " + root.string() + ": " + ec.message();
            return false;
        }
        return true;
    }

}

// The first successful call does the creating, checking and copying and records the result in
// opened_root; later calls only reopen that directory. With --no-save a second call therefore sees
// what the first one's user saved in the scratch copy.
std::unique_ptr<pc::MachineDir> Context::open_machine()
{
    // Locking comes before the existence test, so that two processes cannot both find the default
    // machine absent and build it.
    if (!lock_machine())
        return nullptr;
    std::string error;
    // Captures error by reference, so it prints whatever the failing step stored there.
    auto fail = [&] {
        std::fprintf(stderr, "q472: %s\n", error.c_str());
        return nullptr;
    };
    if (opened_root.empty()) {
        std::error_code ec;
        // Only the default path is created on demand; a directory named with --machine has to
        // exist. symlink_status does not follow links, so a dangling link counts as present and is
        // not replaced.
        if (!machine_given && !std::filesystem::exists(std::filesystem::symlink_status(machine_path, ec))) {
            // Built beside its final place and moved there only when complete, so an interrupted
            // build leaves no half-made machine at machine_path. The removal below clears what an
            // earlier interrupted run left.
            auto const staging = pc::MachineDir::staging_path(machine_path);
            std::filesystem::remove_all(staging, ec);
            bool made = pc::MachineDir::create(staging, new_machine_profile(), template_root(), error)
                && finish_template(staging, new_machine_profile(), error)
                && pc::MachineDir::move_into_place(staging, machine_path, error);
            if (!made) {
                std::filesystem::remove_all(staging, ec);
                return fail();
            }
            std::fprintf(stderr, "q472: made the default machine in %s\n", machine_path.string().c_str());
        }
        auto dir = pc::MachineDir::open(machine_path, error);
        if (!dir)
            return fail();
        // Every machine file is checked on the machine itself, so that a message names it.
        if (!dir->make_machine(error))
            return fail();
        // The tool's machines always hold the EDID their machine.ini names ('new' writes it);
        // one gone missing is a damaged machine, not a monitor without DDC.
        if (auto const& edid = dir->profile().monitor_edid; !edid.empty()) {
            std::error_code ec;
            if (!std::filesystem::exists(std::filesystem::symlink_status(machine_path / edid, ec))) {
                error = (machine_path / edid).string()
                    + ": no such file ([monitor] edid= in machine.ini names it); give the monitor one with "
                      "'q472 edid FILE', or set edid=none for a monitor without DDC";
                return fail();
            }
        }
        // The machine's own directory, unless --no-save makes make_scratch_copy overwrite
        // opened_root with the path of the copy.
        opened_root = machine_path;
        if (no_save && !make_scratch_copy(machine_path, opened_root, scratch, error))
            return fail();
    }
    auto dir = pc::MachineDir::open(opened_root, error);
    if (!dir)
        return fail();
    return std::make_unique<pc::MachineDir>(std::move(*dir));
}

namespace {

// spec is null when nothing matched; otherwise it points into one of the static tables or the
// command's options and is not owned.
struct Found {
    OptionSpec const* spec = nullptr;
    bool session = false;
};

// With a null cmd only the global and session options are searched.
Found find_option(std::string_view name, Command const* cmd)
{
    for (auto const& o : GlobalOptions)
        if (o.name == name)
            return { &o, false };
    for (auto const& o : SessionOptions)
        if (o.name == name)
            return { &o, true };
    if (cmd)
        for (auto const& o : cmd->options)
            if (o.name == name)
                return { &o, false };
    return {};
}

// True when the word names an option that takes a value in any command, so that the search
// for the command word can step over that value.
bool takes_value_anywhere(std::string_view name)
{
    if (auto f = find_option(name, nullptr); f.spec)
        return f.spec->takes_value;
    // The command is not known yet, so one command taking a value is enough. In "--edid FILE
    // monitor-info" this makes the search skip FILE and find monitor-info.
    for (auto const& c : commands())
        for (auto const& o : c.options)
            if (o.name == name && o.takes_value)
                return true;
    return false;
}

}

// Works in two passes, because which options are valid depends on the command, and the command
// word may follow them. On a usage error ctx may be partly filled.
std::optional<int> parse_command_line(std::vector<std::string> const& argv, Context& ctx)
{
    // First find the command word: options may come before it.
    size_t cmd_index = argv.size();
    for (size_t i = 0; i < argv.size(); ++i) {
        std::string_view a = argv[i];
        if (a.starts_with("--")) {
            // A value joined with '=' is part of the same word, so there is nothing to step over.
            if (a.find('=') == std::string_view::npos && takes_value_anywhere(a.substr(2)))
                ++i;
            continue;
        }
        cmd_index = i;
        break;
    }
    if (cmd_index == argv.size()) {
        ctx.command = nullptr;
    } else {
        ctx.command = find_command(argv[cmd_index]);
        if (!ctx.command) {
            std::fprintf(stderr, "q472: unknown command '%s' (see 'q472 help')\n", argv[cmd_index].c_str());
            return ExitUsage;
        }
    }
    Command const* cmd = ctx.command;
    bool dos_rest = false;
    std::vector<std::string> dos_words;
    for (size_t i = 0; i < argv.size(); ++i) {
        if (i == cmd_index) {
            // From here on each word goes to the DOS line, even one starting with "--"; q472's own
            // options must come before the command word.
            dos_rest = cmd && cmd->dos_line;
            continue;
        }
        std::string const& a = argv[i];
        if (dos_rest) {
            dos_words.push_back(a);
            continue;
        }
        // Only a double dash marks an option; a word such as "-x" is an ordinary argument.
        if (!a.starts_with("--")) {
            ctx.args.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        std::optional<std::string> value;
        // Splits at the first '=', so "--script=a=b" gives the value "a=b", and "--script=" gives
        // an empty value that still counts as given.
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        Found f = find_option(name, cmd);
        if (!f.spec) {
            std::fprintf(stderr, "q472: unknown option '--%s'%s%s (see 'q472 help')\n", name.c_str(),
                cmd ? " for " : "", cmd ? std::string(cmd->name).c_str() : "");
            return ExitUsage;
        }
        if (f.session && (!cmd || !cmd->session)) {
            std::fprintf(stderr,
                "q472: '--%s' is a session option; only boot, win, install, setup and dimwell take it\n",
                name.c_str());
            return ExitUsage;
        }
        if (f.spec->takes_value && !value) {
            // The command word is never taken as a value. The passes can disagree about an option
            // that takes a value in another command but not in this one: the first pass then
            // skipped the word after it, which may be this very option.
            if (i + 1 >= argv.size() || (i + 1 == cmd_index)) {
                std::fprintf(stderr, "q472: '--%s' needs a value\n", name.c_str());
                return ExitUsage;
            }
            // Taken as it stands, even if it starts with "--".
            value = argv[++i];
        } else if (!f.spec->takes_value && value) {
            std::fprintf(stderr, "q472: '--%s' takes no value\n", name.c_str());
            return ExitUsage;
        }
        if (name == "machine") {
            ctx.machine_path = *value;
            ctx.machine_given = true;
        } else if (name == "no-save") {
            ctx.no_save = true;
        } else if (name == "headless") {
            ctx.headless = true;
        } else if (name == "script") {
            ctx.script = *value;
            ctx.headless = true;
        } else if (name == "screenshot") {
            ctx.screenshot = *value;
        } else if (name == "log") {
            ctx.log = true;
        } else if (f.spec->takes_value) {
            // A repeated option keeps its last value.
            ctx.values[name] = *value;
        } else {
            ctx.flags.push_back(name);
        }
    }
    // args gets exactly one element, an empty string when no words followed. The words "dir" and
    // "a:" become "dir a:".
    if (cmd && cmd->dos_line) {
        std::string line;
        for (auto const& w : dos_words) {
            if (!line.empty())
                line += ' ';
            line += w;
        }
        ctx.args = { line };
    }
    // machine_given stays false, which is what allows open_machine to create this directory.
    if (!ctx.machine_given)
        ctx.machine_path = pc::MachineDir::default_path();
    return std::nullopt;
}

void print_help(FILE* out)
{
    std::fprintf(out,
        "usage: q472 [OPTION...] COMMAND [ARG...]\n"
        "\n"
        "A PC of 1994 with an S3 Trio32 display adapter and Windows 3.1, simulated, with the\n"
        "adapter's installer, mode setup utility and power saver.\n"
        "\n"
        "commands:\n");
    // The contract's order first, then anything added since.
    static constexpr std::string_view Order[] = { "new", "boot", "win", "install", "setup", "dimwell", "dos", "disk",
        "edid", "regs", "monitor-info", "expand", "tour", "test", "fuzz", "web", "help" };
    // Names in Order that no command registered are skipped; commands not listed there follow in
    // registration order.
    std::vector<Command const*> sorted;
    for (auto name : Order)
        if (auto const* c = find_command(name))
            sorted.push_back(c);
    for (auto const& c : commands())
        if (std::find(std::begin(Order), std::end(Order), c.name) == std::end(Order))
            sorted.push_back(&c);
    for (auto const* cp : sorted) {
        auto const& c = *cp;
        std::string head = std::string(c.name);
        if (!c.synopsis.empty())
            head += " " + std::string(c.synopsis);
        std::fprintf(out, "  %s\n      %s\n", head.c_str(), std::string(c.summary).c_str());
    }
    std::fprintf(out,
        "\n"
        "'q472 help COMMAND' (or 'q472 COMMAND --help') prints a command's own help, 'q472 help\n"
        "script' the script language and the programs' control IDs; 'q472 --version'.\n"
        "\n"
        "options:\n"
        "  --machine DIR     the simulated PC (default %s)\n"
        "  --no-save         run on the machine as it is and save nothing back (without it a\n"
        "                    failing script keeps what it did)\n"
        "  --headless        run a session without a window\n"
        "  --script FILE     run a session from a script (implies --headless)\n"
        "  --screenshot FILE save the screen as PNG when the session ends\n"
        "  --log             print one line per event (message boxes, tasks, sessions, DPMS)\n"
        "  --record FILE     write what you do in the window as a script that replays headless\n"
        "\n"
        "in the window (closing it closes Windows and saves the machine):\n"
        "  a click           takes the keyboard and mouse (Alt+Tab, Alt+F4 go to Windows)\n"
        "  Right Ctrl        lets them go (and leaves full screen), or takes them back\n"
        "  Right Ctrl+F      full screen on or off\n"
        "  Right Ctrl+M      the media menu: floppies for A: and B:, Eject, Screenshot\n"
        "  Right Ctrl+S      save a screenshot (./q472-screenshot-N.png); Ctrl+F12 too\n"
        "One command at a time per machine.\n"
        "\n"
        "exit codes: 0 done, 1 the command failed, 2 usage, 3 machine (missing, bad or in use),\n"
        "            4 no display for a window, 5 a task never yielded\n",
        pc::MachineDir::default_path().string().c_str());
}

int run(std::vector<std::string> const& argv)
{
    // --help and -h anywhere before a DOS command line ask for the help, as users expect:
    // the command's own when a command word came before them.
    Command const* named = nullptr;
    for (auto const& a : argv) {
        if (auto const* c = find_command(a); c && !named) {
            named = c;
            // Later words belong to DOS, so "q472 dos prog --help" runs prog with --help, while
            // "q472 --help dos" prints the general help.
            if (c->dos_line)
                break;
        }
        if (a == "--help" || a == "-h") {
            if (named)
                print_command_help(*named, stdout);
            else
                print_help(stdout);
            return ExitOk;
        }
        if (a == "--version") {
            std::printf("q472 %s\n", Q472_VERSION);
            return ExitOk;
        }
    }
    Context ctx;
    // A value here means parsing failed and its message is already printed.
    if (auto code = parse_command_line(argv, ctx))
        return *code;
    // Reached with no words at all or with options only; both print the help and count as success.
    if (!ctx.command) {
        print_help(stdout);
        return ExitOk;
    }
    return ctx.command->run(ctx);
}

}
