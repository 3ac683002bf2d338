// Command-line parsing and dispatch for q472.
#include "app/command.h"
#include "app/machine_template.h"
#include "app/run_time_files.h"
#include "q472_install_dirs.h"
#include "pc/machine_dir.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace app {

static std::vector<Command>& registry()
{
    static std::vector<Command> table;
    return table;
}

Registrar::Registrar(Command command) { registry().push_back(std::move(command)); }

std::vector<Command> const& commands() { return registry(); }

Command const* find_command(std::string_view name)
{
    for (auto const& c : registry())
        if (c.name == name)
            return &c;
    return nullptr;
}

static OptionSpec const GlobalOptions[] = {
    { "machine", true, "the simulated PC's directory" },
};
static OptionSpec const SessionOptions[] = {
    { "headless", false, "run without a window" },
    { "script", true, "run a script (implies --headless)" },
    { "screenshot", true, "save the screen as PNG at the end" },
    { "log", false, "print one line per event" },
    { "record", true, "write what you do in the window as a script" },
};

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
    if (char const* env = std::getenv("Q472_TEMPLATE"); env && *env)
        return env;
    return run_time_files().template_dir;
}

std::unique_ptr<pc::MachineDir> Context::open_machine()
{
    std::string error;
    if (!machine_given && !std::filesystem::exists(machine_path)) {
        if (!pc::MachineDir::create(machine_path, new_machine_profile(), template_root(), error)
            || !finish_template(machine_path, new_machine_profile(), error)) {
            std::fprintf(stderr, "q472: %s\n", error.c_str());
            return nullptr;
        }
    }
    auto dir = pc::MachineDir::open(machine_path, error);
    if (!dir) {
        std::fprintf(stderr, "q472: %s\n", error.c_str());
        return nullptr;
    }
    return std::make_unique<pc::MachineDir>(std::move(*dir));
}

namespace {

struct Found {
    OptionSpec const* spec = nullptr;
    bool session = false;
};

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
    for (auto const& c : commands())
        for (auto const& o : c.options)
            if (o.name == name && o.takes_value)
                return true;
    return false;
}

}

std::optional<int> parse_command_line(std::vector<std::string> const& argv, Context& ctx)
{
    // First find the command word: options may come before it.
    size_t cmd_index = argv.size();
    for (size_t i = 0; i < argv.size(); ++i) {
        std::string_view a = argv[i];
        if (a.starts_with("--")) {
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
            dos_rest = cmd && cmd->dos_line;
            continue;
        }
        std::string const& a = argv[i];
        if (dos_rest) {
            dos_words.push_back(a);
            continue;
        }
        if (!a.starts_with("--")) {
            ctx.args.push_back(a);
            continue;
        }
        std::string name = a.substr(2);
        std::optional<std::string> value;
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
            if (i + 1 >= argv.size() || (i + 1 == cmd_index)) {
                std::fprintf(stderr, "q472: '--%s' needs a value\n", name.c_str());
                return ExitUsage;
            }
            value = argv[++i];
        } else if (!f.spec->takes_value && value) {
            std::fprintf(stderr, "q472: '--%s' takes no value\n", name.c_str());
            return ExitUsage;
        }
        if (name == "machine") {
            ctx.machine_path = *value;
            ctx.machine_given = true;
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
            ctx.values[name] = *value;
        } else {
            ctx.flags.push_back(name);
        }
    }
    if (cmd && cmd->dos_line) {
        std::string line;
        for (auto const& w : dos_words) {
            if (!line.empty())
                line += ' ';
            line += w;
        }
        ctx.args = { line };
    }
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
        "edid", "regs", "monitor-info", "expand", "tour", "test", "fuzz", "help" };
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
        "options:\n"
        "  --machine DIR     the simulated PC (default %s)\n"
        "  --headless        run a session without a window\n"
        "  --script FILE     run a session from a script (implies --headless)\n"
        "  --screenshot FILE save the screen as PNG when the session ends\n"
        "  --log             print one line per event (message boxes, tasks, sessions, DPMS)\n"
        "  --record FILE     write what you do in the window as a script that replays headless\n"
        "\n"
        "exit codes: 0 done, 1 the command failed, 2 usage, 3 machine directory,\n"
        "            4 no display for a window, 5 a task never yielded\n",
        pc::MachineDir::default_path().string().c_str());
}

int run(std::vector<std::string> const& argv)
{
    // --help and -h anywhere before a DOS command line ask for the help, as users expect.
    for (auto const& a : argv) {
        if (auto const* c = find_command(a); c && c->dos_line)
            break;
        if (a == "--help" || a == "-h") {
            print_help(stdout);
            return ExitOk;
        }
        if (a == "--version") {
            std::printf("q472 %s\n", Q472_VERSION);
            return ExitOk;
        }
    }
    Context ctx;
    if (auto code = parse_command_line(argv, ctx))
        return *code;
    if (!ctx.command) {
        print_help(stdout);
        return ExitOk;
    }
    return ctx.command->run(ctx);
}

}
