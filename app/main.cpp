// Entry point of the q472 tool.
#include "app/builtin_modules.h"
#include "app/command.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // A closed pipe or a file-size limit is a failed write to check, not the end of the
    // process: the machine's state is still saved, and the command then exits 1.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    app::register_builtin_modules();
    std::vector<std::string> args(argv + 1, argv + argc);
    int code = app::run(args);
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && code == app::ExitOk) {
        std::fprintf(stderr, "q472: standard output could not be written: %s\n", std::strerror(errno));
        code = app::ExitFailure;
    }
    return code;
}
