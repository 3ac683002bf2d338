// q472_manual: runs the built q472 for its help texts and writes the manual page and the
// bash completion made from them.
//   q472_manual --q472 BIN --version V --roff OUT.1 --completion-script IN --completion OUT
#include "tools/manual/help_text.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The default machine's path in the help names the home of whoever builds; the page says ~.
constexpr char const* PlaceholderHome = "/q472-manual-home";

struct Output {
    // Stays -1 when the process could not be started; run also reports -1 for one that did not
    // exit by itself.
    int status = -1;
    std::string text;
};

// Runs bin with its standard output on a pipe and a replaced HOME, reads to the end, then collects
// the exit status. A failure shows only in status, which callers compare with 0.
Output run(std::string const& bin, std::vector<std::string> const& args)
{
    Output out;
    std::vector<std::string> env_strings;
    // XDG_DATA_HOME goes as well as HOME, since it could otherwise put the builder's own data path
    // into the help.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0)
            env_strings.push_back(*e);
    env_strings.push_back(std::string("HOME=") + PlaceholderHome);
    std::vector<char*> envp;
    // The pointers are taken only after the strings are all in place, because a growing vector may
    // move them. Both string vectors must outlive the spawn call.
    for (auto& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_strings { bin };
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0)
        return out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added. Standard error is sent away, so
    // text holds standard output alone.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    pid_t pid;
    int rc = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or read would never see the end of the output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return out;
    }
    char buf[4096];
    ssize_t n;
    // Reading comes before waitpid: a child with more output than the pipe holds would block, and
    // both sides would wait for ever.
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Ends because "~" does not contain the placeholder. "/q472-manual-home/.local" becomes
    // "~/.local".
    for (size_t at; (at = out.text.find(PlaceholderHome)) != std::string::npos;)
        out.text.replace(at, std::strlen(PlaceholderHome), "~");
    return out;
}

bool write_file(std::string const& path, std::string const& text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // late.
    f.close();
    if (!f) {
        std::fprintf(stderr, "q472_manual: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    std::string bin, version, roff, script_in, completion;
    // Arguments are taken in pairs of name and value; a repeated option keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        std::string v = argv[i + 1];
        if (a == "--q472")
            bin = v;
        else if (a == "--version")
            version = v;
        else if (a == "--roff")
            roff = v;
        else if (a == "--completion-script")
            script_in = v;
        else if (a == "--completion")
            completion = v;
        else {
            std::fprintf(stderr, "q472_manual: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (bin.empty() || roff.empty() || completion.empty() || script_in.empty()) {
        std::fprintf(stderr,
            "usage: q472_manual --q472 BIN --version V --roff OUT --completion-script IN --completion OUT\n");
        return 2;
    }
    Output general = run(bin, { "help" });
    if (general.status != 0 || general.text.empty()) {
        std::fprintf(stderr, "q472_manual: '%s help' failed (status %d)\n", bin.c_str(), general.status);
        return 1;
    }
    manual::ManualInput in;
    in.help = manual::parse_help(general.text);
    in.version = version;
    // Help of its own for a command, and the script reference, where this build has them: a
    // build whose `help WORD` prints the general help has none.
    auto own = [&](std::string const& word) -> std::optional<manual::HelpText> {
        // Both texts have been through the same home replacement, so the comparison with the
        // general help is like for like.
        Output o = run(bin, { "help", word });
        if (o.status != 0 || o.text.empty() || o.text == general.text)
            return std::nullopt;
        return manual::parse_help(o.text);
    };
    if (auto const* commands = in.help.find("commands"))
        for (auto const& b : commands->blocks)
            for (auto const& e : b.entries) {
                // "disk list | insert ID" gives "disk". For a term of one word find returns npos,
                // and substr keeps it whole.
                std::string name = e.term.substr(0, e.term.find(' '));
                if (auto h = own(name))
                    in.per_command.emplace_back(name, std::move(*h));
            }
    if (auto h = own("script"))
        in.script = std::move(*h);

    std::ifstream script(script_in, std::ios::binary);
    std::stringstream body;
    body << script.rdbuf();
    // A file that cannot be opened leaves script failed, while an empty one shows only in the
    // body.
    if (!script || body.str().empty()) {
        std::fprintf(stderr, "q472_manual: cannot read %s\n", script_in.c_str());
        return 1;
    }
    std::string completion_text = body.str();
    std::string const marker = "# @TABLES@\n";
    // The marker includes its line end, so the whole line makes way for the tables. Only the first
    // occurrence is replaced.
    size_t at = completion_text.find(marker);
    if (at == std::string::npos) {
        std::fprintf(stderr, "q472_manual: %s has no '# @TABLES@' line\n", script_in.c_str());
        return 1;
    }
    completion_text.replace(at, marker.size(), manual::completion_tables(in.help));
    // Both files are written last, so an earlier failure leaves them untouched. If the page fails,
    // the completion is not attempted.
    if (!write_file(roff, manual::roff_page(in)) || !write_file(completion, completion_text))
        return 1;
    return 0;
}
