// Programs a test starts (a virtual X server, a window manager, the built tool in a window),
// stopped and reaped however the test ends, so that a failed assertion leaves nothing
// running on the build machine.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace q472_testing {

bool on_path(char const* tool);

// Starts a program with extra environment. With `out`, it runs in out's folder (screenshots
// land there) with stdout and stderr in that file; without, both go to /dev/null.
pid_t spawn(std::vector<std::string> args, std::vector<std::string> env_add, std::filesystem::path const& out = {});

class Child {
public:
    Child() = default;
    explicit Child(pid_t pid)
        : m_pid(pid)
    {
    }
    Child(Child&& o) noexcept
        : m_pid(o.m_pid)
    {
        o.m_pid = -1;
    }
    Child& operator=(Child&& o) noexcept;
    ~Child() { stop(); }

    // Sends SIGTERM and returns the wait status; -1 when there was no child.
    int stop();

private:
    pid_t m_pid = -1;
};

// Starts Xvfb with a screen of `geometry` ("1280x1024x24") into `server`; the display's
// name (":N"), or empty when the server did not come up.
std::string start_xvfb(Child& server, std::string const& geometry);

}
