// The built-in tour: a new machine in a temporary directory, then the whole story as a
// user would live it, each step a run of this same tool, with screenshots in ./q472-tour/.
// Steps whose program this build does not carry yet are shown as skipped.
#include "app/command.h"
#include "app/machine_template.h"
#include "app/run_time_files.h"
#include "pc/machine_dir.h"
#include "win16/host/programs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Builds a throw-away machine under the temporary directory and runs a fixed list of steps on it,
// each as a child process of this same executable. The steps share nothing but the machine
// directory, so their order matters: what one leaves on the disk is what the next one finds. A
// failed step is counted and the tour goes on; the exit code tells at the end whether there were
// failures. The screenshots folder lies outside the temporary tree and outlives it.
extern char** environ;

namespace fs = std::filesystem;

namespace app {

namespace {

struct TourStep {
    char const* title;
    // The module the step needs, or null for a step that needs no program.
    char const* module;
    std::vector<std::string> args;
};

fs::path tour_scripts() { return run_time_files().tour_dir; }

// Runs this executable with the given arguments; returns its exit status (127 when it
// could not be started at all).
int run_self(std::vector<std::string> const& args)
{
    // The link names the running executable itself, so the steps use this build whatever the PATH
    // or the current directory is.
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv;
    argv.push_back(self.data());
    for (auto const& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer. The strings themselves
    // belong to self and args, which outlive the call.
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return 127;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0)
        return 127;
    // A child killed by a signal has no exit status, so it gets the shell's convention: signal 11
    // gives 139, which also counts as a failed step.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int cmd_tour(Context& ctx)
{
    if (!ctx.args.empty()) {
        std::fprintf(stderr, "q472 tour: takes no arguments\n");
        return ExitUsage;
    }
    std::error_code ec;
    fs::path shots = fs::current_path(ec) / "q472-tour";
    fs::create_directories(shots, ec);
    if (ec) {
        std::fprintf(stderr, "q472 tour: cannot create %s: %s\n", shots.string().c_str(), ec.message().c_str());
        return ExitFailure;
    }
    std::string tmpl = (fs::temp_directory_path() / "q472-tour-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on tmpl holds the real directory name, the
    // one to remove at the end.
    if (!mkdtemp(tmpl.data())) {
        std::fprintf(stderr, "q472 tour: cannot make a temporary directory\n");
        return ExitFailure;
    }
    fs::path root = fs::path(tmpl) / "machine";
    std::string error;
    // finish_template runs only if create succeeded, and whichever fails reports through the same
    // error string.
    if (!pc::MachineDir::create(root, new_machine_profile(), template_root(), error)
        || !finish_template(root, new_machine_profile(), error)) {
        std::fprintf(stderr, "q472 tour: %s\n", error.c_str());
        fs::remove_all(tmpl, ec);
        return ExitFailure;
    }
    std::printf("A new PC: Windows 3.1 (U.S.) at 640x480 with 16 colours, a Vistrel Q472 with 2 MB,\n"
                "the utility disk in drive A:. Screenshots go to %s.\n\n",
        shots.string().c_str());
    // The children write to the same standard output. Text still in this process's buffer would
    // come out after theirs when the output is a pipe or a file, so it is flushed before each run.
    std::fflush(stdout);

    auto shot = [&](char const* name) { return (shots / name).string(); };
    auto script = [&](char const* name) { return (tour_scripts() / name).string(); };
    std::string m = root.string();
    std::vector<TourStep> steps = {
        { "Power on: the BIOS, AUTOEXEC.BAT, then Windows with Program Manager", nullptr,
            { "--machine", m, "boot", "--headless", "--screenshot", shot("01-windows.png") } },
        { "Read the adapter's registers", nullptr, { "--machine", m, "regs" } },
        { "Install the drivers and utilities from the floppy in A:", "INSTALL",
            { "--machine", m, "install", "--log", "--script", script("install.q472") } },
        { "Set up 1024x768, 256 colours, 75 Hz, large fonts; restart into the new mode", "VQ472A",
            { "--machine", m, "setup", "--log", "--script", script("setup.q472") } },
        { "Read the monitor's EDID over DDC2B", nullptr, { "--machine", m, "monitor-info" } },
        { "The power saver: stand-by, suspend, off, and awake again", "DIMWELL",
            { "--machine", m, "dimwell", "--log", "--script", script("dimwell.q472") } },
    };

    int failed = 0, skipped = 0, n = 0;
    for (auto const& step : steps) {
        ++n;
        std::printf("== %d. %s\n", n, step.title);
        std::fflush(stdout);
        // The children run this same executable, so asking this process for the module answers for
        // them too. A skipped step does not make the tour fail.
        if (step.module && !win16::host::has_module(step.module)) {
            std::printf("   (skipped: %s is not in this build yet)\n\n", step.module);
            ++skipped;
            continue;
        }
        int code = run_self(step.args);
        if (code != 0) {
            std::printf("   step %d ended with exit code %d\n", n, code);
            ++failed;
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    // With the error code passed in, a directory that cannot be removed does not throw and leaves
    // the tour's result as it is.
    fs::remove_all(tmpl, ec);
    std::printf("Tour done: %d steps, %d failed, %d skipped. Screenshots are in %s.\n", n, failed, skipped,
        shots.string().c_str());
    return failed ? ExitFailure : ExitOk;
}

Registrar tour_registrar({ "tour", "",
    "the built-in demonstration on a new machine in a temporary directory (screenshots in ./q472-tour/)", {},
    false, false, cmd_tour });

}

}
