// The q472 command table. Each command file registers its commands with a static
// Registrar, so adding a command needs no edit here.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine_dir.h"

namespace app {

enum Exit : int {
    ExitOk = 0,
    ExitFailure = 1,
    ExitUsage = 2,
    ExitMachine = 3,
    ExitNoDisplay = 4,
    ExitWatchdog = 5,
};

struct OptionSpec {
    std::string_view name;
    bool takes_value;
    std::string_view help;
};

struct Context;

struct Command {
    std::string_view name;
    std::string_view synopsis; // the arguments after the name, as the help shows them
    std::string_view summary;
    std::vector<OptionSpec> options;
    // Session commands accept --headless, --script, --screenshot and --log.
    bool session = false;
    // The rest of the command line, words joined by single spaces, is one DOS command line.
    bool dos_line = false;
    int (*run)(Context&) = nullptr;
};

struct Registrar {
    explicit Registrar(Command command);
};

std::vector<Command> const& commands();
Command const* find_command(std::string_view name);

struct Context {
    Command const* command = nullptr;
    std::filesystem::path machine_path;
    bool machine_given = false;
    // Session options.
    bool headless = false;
    std::optional<std::string> script;
    std::optional<std::string> screenshot;
    bool log = false;
    // Run on the machine as it is and save nothing back.
    bool no_save = false;
    // The command's own options and its words.
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::string> flags;
    std::vector<std::string> args;

    bool has_flag(std::string_view f) const;
    std::optional<std::string> value(std::string_view name) const;

    // Opens the machine directory, creating the default machine on first use (and saying so
    // on stderr). The machine is locked for this process first; with --no-save what is
    // opened is a scratch copy, removed at exit. Prints the reason and returns nullptr for a
    // missing, invalid or locked machine (exit 3).
    std::unique_ptr<pc::MachineDir> open_machine();
    // Takes the machine's lock for this process (once); false after printing who holds it.
    bool lock_machine();

    // Where open_machine found the machine (a scratch copy with --no-save, removed with the
    // last copy of the context), and the machine's lock, held as long as the context.
    std::filesystem::path opened_root;
    std::shared_ptr<void> scratch;
    std::shared_ptr<pc::MachineDir::Lock> lock;
};

// Parses argv into a context: exit code and message on a usage error, nullopt when fine.
std::optional<int> parse_command_line(std::vector<std::string> const& argv, Context& ctx);
void print_help(FILE* out);
// One command's help: usage, options, exit codes and an example.
void print_command_help(Command const& command, FILE* out);
// The script language reference, with each program's control IDs by name.
void print_script_help(FILE* out);

// The details a command's own help adds to its summary.
struct CommandHelp {
    std::string_view name;
    std::string_view details; // what the options and words mean, exit codes of its own
    std::string_view example;
};
CommandHelp const* command_help(std::string_view name);
int run(std::vector<std::string> const& argv);

// Where the built-in machine template lives (Q472_TEMPLATE, else the run-time files' one).
std::filesystem::path template_root();

}
