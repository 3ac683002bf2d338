// Runs shell lines the way a user would type them, for the tests of the installed tree.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace package_test {

struct Shell {
    int status = -1;
    std::string output; // stdout and stderr together
};

inline std::string sh_quote(std::filesystem::path const& p)
{
    std::string out = "'";
    for (char c : p.string())
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline Shell shell(std::string const& line)
{
    Shell r;
    std::string cmd = "{ " + line + " ; } 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A scratch folder removed at the end.
struct Scratch {
    std::filesystem::path path;
    Scratch()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "q472-package-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            path = tmpl;
    }
    ~Scratch()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    Scratch(Scratch const&) = delete;
    Scratch& operator=(Scratch const&) = delete;
};

// What a user's shell has: no variable of the build, a home of its own, a directory
// far from the source tree.
inline std::string as_user(std::filesystem::path const& home, std::filesystem::path const& cwd)
{
    return "cd " + sh_quote(cwd) + " && env -u Q472_SOURCE_DIR -u Q472_TEMPLATE -u XDG_DATA_HOME -u DISPLAY"
        " -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME=" + sh_quote(home) + " ";
}

}
