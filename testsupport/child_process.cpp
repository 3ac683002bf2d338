/*
 * Starts programs with fork and exec and ends them with SIGTERM followed by a wait. A Child owns
 * one process id at a time and gives it up when moved from, so a process is stopped and reaped by
 * one owner. The Xvfb start builds on both and blocks until the server reports its display.
 */
#include "testsupport/child_process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace q472_testing {

bool on_path(char const* tool)
{
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

pid_t spawn(std::vector<std::string> args, std::vector<std::string> env_add, std::filesystem::path const& out)
{
    pid_t pid = fork();
    if (pid == 0) {
        // The output path needs a folder part, since chdir to an empty path fails and ends the
        // child with 126.
        if (!out.empty() && chdir(out.parent_path().c_str()) != 0)
            _exit(126);
        // putenv keeps the pointer instead of copying, so these strings must live until execvp;
        // env_add does.
        for (auto& e : env_add)
            putenv(e.data());
        if (!out.empty()) {
            if (FILE* f = std::fopen(out.c_str(), "w")) {
                dup2(fileno(f), 1);
                dup2(fileno(f), 2);
            }
        } else {
            if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
                _exit(126);
        }
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers
        // inherited from the parent.
        _exit(127);
    }
    return pid;
}

Child& Child::operator=(Child&& o) noexcept
{
    if (this != &o) {
        // The child held so far is stopped first, or its id would be lost and the process left
        // running.
        stop();
        m_pid = o.m_pid;
        o.m_pid = -1;
    }
    return *this;
}

int Child::stop()
{
    // This also catches a failed fork's -1; kill would take 0 or -1 as a whole group of processes.
    if (m_pid <= 0)
        return -1;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return status;
}

std::string start_xvfb(Child& server, std::string const& geometry)
{
    // The server tells its display number through a pipe once it accepts clients.
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    server = Child(spawn({ "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", geometry, "-nolisten", "tcp" }, {}));
    // With the parent's write end closed, read returns 0 if the server dies early instead of
    // waiting forever.
    close(fds[1]);
    char number[16] = {};
    ssize_t got = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (got <= 0)
        return {};
    // The text "99" and a newline become ":99".
    return ":" + std::string(number, std::strcspn(number, "\n"));
}

}
