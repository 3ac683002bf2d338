// Program start for the session: resolving a command line to a module stub on the DOS
// drives and creating its task. FIXME: the search leaves out the calling task's directory
// and the PATH directories until the DOS environment reaches Windows.
#include "win16/session/program_start.h"

#include "win16/kernel/dos_env.h"
#include "win16/kernel/events.h"
#include "win16/kernel/module_stub.h"
#include "win16/kernel/task.h"

#include <string>
#include <vector>

namespace win16::session {

namespace {

    // Turns a command line into a running task in stages: the first word is resolved to a file on
    // the DOS drives, the file's bytes yield a module name, and that name must match a module
    // already known to the kernel, whose code is what runs. Each stage that fails ends the start
    // with one of the codes below. The minimal shell skips the file stages and goes straight from
    // module name to task.
    constexpr UINT FileNotFound = 2;
    constexpr UINT PathNotFound = 3;
    constexpr UINT InvalidExe = 11;

    int minimal_shell_main(HINSTANCE, HINSTANCE, LPSTR, int)
    {
        MSG msg;
        // GetMessage returns zero on WM_QUIT, which ends the task; that message's wParam becomes
        // its exit code.
        while (GetMessage(&msg, 0, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        return static_cast<int>(msg.wParam);
    }

    kernel::ModuleRegistrar g_shell_module({ MinimalShellModule, minimal_shell_main, nullptr });

    bool has_path(std::string const& s) { return s.find_first_of("\\/:") != std::string::npos; }

    // Finds the file: its full DOS path, or the WinExec error.
    UINT locate(pc::dos::DosSystem& d, std::string name, std::string& found)
    {
        // Only the last component is tested for a dot, so C:\APP.DIR\TOOL still becomes
        // C:\APP.DIR\TOOL.EXE.
        auto slash = name.find_last_of("\\/:");
        std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
        if (file.find('.') == std::string::npos)
            name += ".EXE";
        pc::dos::DirEntry entry;
        auto is_file = [&](std::string const& path) {
            return d.stat(path, entry) == pc::dos::Error::None && !entry.directory;
        };
        if (has_path(name)) {
            if (is_file(name)) {
                found = name;
                return 0;
            }
            // The file is not there, so its directory decides the error: an existing one gives
            // FileNotFound, a missing one PathNotFound.
            pc::dos::DosPath parsed;
            if (d.parse(name, parsed) != pc::dos::Error::None)
                return PathNotFound;
            std::string dir = parsed.text();
            auto cut = dir.find_last_of('\\');
            // A cut at index 2 is the root's backslash and is kept: C:\TOOL.EXE gives C:\, while
            // C:\A\TOOL.EXE gives C:\A.
            dir = cut == std::string::npos ? dir : dir.substr(0, cut == 2 ? 3 : cut);
            return d.stat(dir, entry) == pc::dos::Error::None && entry.directory ? FileNotFound : PathNotFound;
        }
        std::vector<std::string> dirs;
        std::string current;
        // If the current directory cannot be had, the search goes on with the other two. The order
        // of the list decides which of several files with the same name wins.
        if (d.current_directory(0, current) == pc::dos::Error::None)
            dirs.push_back(current);
        dirs.push_back(win16::WindowsDirectory);
        dirs.push_back(win16::SystemDirectory);
        for (auto const& dir : dirs) {
            std::string path = dir + (dir.ends_with('\\') ? "" : "\\") + name;
            if (is_file(path)) {
                found = path;
                return 0;
            }
        }
        return FileNotFound;
    }

}

UINT start_program(LPCSTR lpCmdLine, UINT nCmdShow)
{
    std::string line = lpCmdLine ? lpCmdLine : "";
    auto begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return FileNotFound;
    // With "  calc  a b", the name is "calc" and the arguments are "a b"; blanks inside or after
    // the arguments stay.
    auto end = line.find_first_of(" \t", begin);
    std::string name = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    std::string args;
    if (end != std::string::npos) {
        auto a = line.find_first_not_of(" \t", end);
        if (a != std::string::npos)
            args = line.substr(a);
    }
    auto* d = win16::dos();
    if (!d)
        return PathNotFound;
    std::string path;
    if (UINT error = locate(*d, name, path))
        return error;
    std::string bytes;
    if (d->read_file(path, bytes) != pc::dos::Error::None)
        return FileNotFound;
    auto module_name = read_module_stub(
        std::span(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size()));
    if (!module_name)
        return InvalidExe;
    auto const* module = kernel::find_module(module_name->c_str());
    if (!module)
        return InvalidExe;
    auto* task = kernel::start_task(*module, args.c_str(), static_cast<int>(nCmdShow));
    if (!task)
        return InvalidExe;
    session_events().task_started(task->name(), task->cmdline);
    return task->instance;
}

HINSTANCE start_minimal_shell()
{
    // An unregistered module and a task that fails to start both give 0, and only a started task
    // is reported.
    auto const* module = kernel::find_module(MinimalShellModule);
    auto* task = module ? kernel::start_task(*module, "", SW_SHOWNORMAL) : nullptr;
    if (!task)
        return 0;
    session_events().task_started(task->name(), task->cmdline);
    return task->instance;
}

}
