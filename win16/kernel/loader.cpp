// WinExec, LoadLibrary and the module table behind GetModuleFileName. A module is loaded
// once however many instances run: a second instance shares the first one's module, and
// with it the file name, as Windows 3.1 shares it.
#include "win16/kernel/loader.h"
#include "pc/dos/command_environment.h"
#include "pc/dos/command_text.h"
#include "win16/kernel/dos_env.h"
#include "win16/kernel/events.h"
#include "win16/kernel/module.h"
#include "win16/kernel/module_stub.h"
#include "win16/kernel/task.h"

#include <map>
#include <strings.h>
#include <vector>

namespace win16::kernel {

namespace {

    // One entry per module name. usage counts running tasks for a program and LoadLibrary calls
    // for a library. record points to the built-in module and is not owned; library_instance stays
    // 0 for a program.
    struct LoadedModule {
        HMODULE handle = 0;
        std::string name;
        std::string path;
        int usage = 0;
        bool library = false;
        HINSTANCE library_instance = 0;
        Module const* record = nullptr;
    };

    // The loader's side of a task. module is borrowed from g_modules; process holds the task's own
    // current drive and directories, and DOS is given a pointer to it while the task runs.
    struct TaskInfo {
        LoadedModule* module = nullptr;
        pc::dos::DosProcess process;
    };

    // Held by pointer so that a LoadedModule* in g_tasks stays valid when the vector grows.
    std::vector<std::unique_ptr<LoadedModule>> g_modules;
    std::map<HTASK, TaskInfo> g_tasks;

    // Module handles and library instances live apart from the task instances (0x3000 up).
    HANDLE next_free(HANDLE first, HANDLE last, bool (*taken)(HANDLE))
    {
        for (HANDLE h = first; h <= last; ++h)
            if (!taken(h))
                return h;
        return 0;
    }

    LoadedModule* loaded_by_name(std::string const& name)
    {
        for (auto& m : g_modules)
            if (strcasecmp(m->name.c_str(), name.c_str()) == 0)
                return m.get();
        return nullptr;
    }

    LoadedModule* loaded_by_handle(HANDLE h)
    {
        // 0 must not match: it is what next_free gives when a range is full.
        if (h == 0)
            return nullptr;
        for (auto& m : g_modules)
            if (m->handle == h || (m->library && m->library_instance == h))
                return m.get();
        if (auto* t = find_task_by_instance(h)) {
            auto it = g_tasks.find(t->handle);
            if (it != g_tasks.end())
                return it->second.module;
        }
        return nullptr;
    }

    LoadedModule* load_module(std::string const& name, std::string const& path, bool library)
    {
        // A module already in the table keeps its first path, so a copy started from another
        // directory reports the first file's name. usage is left to the callers.
        if (auto* m = loaded_by_name(name))
            return m;
        auto m = std::make_unique<LoadedModule>();
        m->handle = next_free(0x5000, 0x5FFF, [](HANDLE h) {
            for (auto& x : g_modules)
                if (x->handle == h)
                    return true;
            return false;
        });
        m->name = name;
        m->path = path;
        m->library = library;
        m->record = find_module(name.c_str());
        if (library)
            m->library_instance = next_free(0x4000, 0x4FFF, [](HANDLE h) {
                for (auto& x : g_modules)
                    if (x->library_instance == h)
                        return true;
                return false;
            });
        g_modules.push_back(std::move(m));
        return g_modules.back().get();
    }

    void drop_module(LoadedModule* m)
    {
        std::erase_if(g_modules, [m](auto const& x) { return x.get() == m; });
    }

    UINT exec_error(pc::dos::Error e)
    {
        switch (e) {
        case pc::dos::Error::PathNotFound:
        case pc::dos::Error::InvalidDrive:
            return 3;
        default:
            return 2;
        }
    }

    bool has_extension(std::string_view name)
    {
        size_t slash = name.find_last_of("\\/:");
        size_t dot = name.rfind('.');
        // A dot counts only behind the last separator: "C:\A.B\PROG" has no extension, "PROG." has
        // one.
        return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    }

    std::string join(std::string const& dir, std::string const& name)
    {
        if (dir.empty())
            return name;
        // "C:\" and "C:" take the name directly, while "C:\WIN" gets a backslash first.
        return dir.back() == '\\' || dir.back() == ':' ? dir + name : dir + "\\" + name;
    }

    // The module a file names, read from the drive: 0 and the name, or a WinExec error.
    UINT read_stub(std::string const& path, std::string& module)
    {
        std::string bytes;
        if (pc::dos::Error e = dos()->read_file(path, bytes); e != pc::dos::Error::None)
            return exec_error(e);
        auto const* data = reinterpret_cast<std::uint8_t const*>(bytes.data());
        auto name = read_module_stub(std::span<std::uint8_t const>(data, bytes.size()));
        if (!name)
            return 11;
        module = *name;
        return 0;
    }

    void on_task_switch(Task* now)
    {
        auto* d = dos();
        if (!d)
            return;
        // Stays null when no task runs or the loader did not start it, so DOS does not keep the
        // process of the task switched away from.
        pc::dos::DosProcess* process = nullptr;
        if (now)
            process = task_dos_process(now->handle);
        d->set_current_process(process);
    }

    void on_task_end(Task& task, bool killed)
    {
        auto it = g_tasks.find(task.handle);
        if (it == g_tasks.end())
            return;
        // DOS may still point at this entry's process, which the erase below destroys, so it has
        // to let go first.
        if (auto* d = dos(); d && &d->current_process() == &it->second.process)
            d->set_current_process(nullptr);
        LoadedModule* m = it->second.module;
        if (killed)
            session_events().task_closed(m ? m->name : task.name());
        else
            session_events().task_ended(m ? m->name : task.name(), task.exit_code);
        g_tasks.erase(it);
        // The last instance takes a program's module with it. A library stays until FreeLibrary or
        // the end of the session.
        if (m && --m->usage <= 0 && !m->library)
            drop_module(m);
    }

    // Exists for its initialiser, which registers both hooks; without them ended tasks would stay
    // in g_tasks and keep their modules in use.
    [[maybe_unused]] bool const g_hooked = (add_task_switch_hook(on_task_switch),
        add_task_end_hook(on_task_end), true);

}

UINT search_module_file(std::string_view name, char const* default_extension, std::string& path)
{
    auto* d = dos();
    if (!d || name.empty())
        return 2;
    std::string file(name);
    if (!has_extension(file) && default_extension)
        file += default_extension;
    // A name with a drive or directory is checked in that one place, and the error tells a missing
    // path (3) from a missing file (2).
    if (file.find_first_of("\\/:") != std::string::npos) {
        pc::dos::DosPath parsed;
        if (pc::dos::Error e = d->parse(file, parsed); e != pc::dos::Error::None)
            return exec_error(e);
        pc::dos::DirEntry entry;
        if (pc::dos::Error e = d->stat(parsed.text(), entry); e != pc::dos::Error::None)
            return exec_error(e);
        if (entry.directory)
            return 2;
        path = parsed.text();
        return 0;
    }
    std::vector<std::string> directories { "", WindowsDirectory, SystemDirectory };
    if (auto* t = current_task()) {
        auto it = g_tasks.find(t->handle);
        if (it != g_tasks.end() && it->second.module) {
            std::string const& own = it->second.module->path;
            // Keeps the backslash: "C:\APPS\EDIT.EXE" gives "C:\APPS\", to which join adds no
            // second one.
            directories.push_back(own.substr(0, own.find_last_of('\\') + 1));
        }
    }
    if (auto* env = pc::dos::current_environment())
        for (auto const& dir : env->path_directories())
            directories.push_back(dir);
    for (auto const& dir : directories) {
        pc::dos::DosPath parsed;
        // An unusable directory, say a bad PATH entry, is skipped and does not end the search. A
        // name that parses as a device never matches.
        if (d->parse(join(dir, file), parsed) != pc::dos::Error::None || !parsed.device.empty())
            continue;
        pc::dos::DirEntry entry;
        if (d->stat(parsed.text(), entry) == pc::dos::Error::None && !entry.directory) {
            path = parsed.text();
            return 0;
        }
    }
    return 2;
}

UINT exec_program(LPCSTR lpCmdLine, UINT nCmdShow, char const* directory)
{
    note_activity();
    auto* d = dos();
    if (!lpCmdLine || !d)
        return 2;
    std::string_view line = lpCmdLine;
    line = pc::dos::trim_left(line);
    // The program ends at the first blank: " EDIT A.TXT" gives "EDIT" and "A.TXT". Without a
    // blank, end is npos and substr takes the whole line. Quotes have no special meaning here.
    size_t end = line.find_first_of(" \t");
    std::string program(line.substr(0, end));
    std::string tail(
        end == std::string_view::npos ? std::string_view() : pc::dos::trim_left(line.substr(end)));

    std::string path;
    if (UINT code = search_module_file(program, ".EXE", path); code != 0)
        return code;
    std::string name;
    if (UINT code = read_stub(path, name); code != 0)
        return code;
    Module const* module = find_module(name.c_str());
    if (module && module->library)
        return 11;
    // Only a module with a win_main starts as a task here. For a DOS-only one the line is run
    // again as, for example, "COMMAND.COM /C C:\TOOLS\X.COM /P"; COMMAND itself is left out so
    // that this cannot call itself without end.
    if (!module || !module->win_main) {
        // A DOS program started from Windows runs in a DOS box of its own.
        if (module && module->dos_main && strcasecmp(name.c_str(), "COMMAND") != 0)
            return exec_program(
                ("COMMAND.COM /C " + path + (tail.empty() ? "" : " " + tail)).c_str(), nCmdShow, directory);
        return 11;
    }

    // A copy, so the new task starts with the caller's drives and directories but its later
    // changes do not move the caller.
    pc::dos::DosProcess process = d->current_process();
    if (directory && *directory) {
        pc::dos::DosPath where;
        pc::dos::DirEntry entry;
        // The root has no names and no directory entry of its own to look up, so parsing is enough
        // for it.
        if (d->parse(directory, where) != pc::dos::Error::None
            || (!where.names.empty()
                && (d->stat(where.text(), entry) != pc::dos::Error::None || !entry.directory)))
            return 3;
        process.drive = where.drive;
        process.directory(where.drive) = where.relative();
    }

    LoadedModule* loaded = load_module(name, path, false);
    Task* task = start_task(*module, tail.c_str(), nCmdShow);
    if (!task) {
        // A usage of 0 means no other instance runs this module, so nothing else needs the entry.
        if (loaded->usage == 0)
            drop_module(loaded);
        return 8;
    }
    ++loaded->usage;
    g_tasks[task->handle] = TaskInfo { loaded, process };
    session_events().task_started(loaded->name, tail);
    return task->instance;
}

std::string module_name_of_instance(HINSTANCE instance)
{
    if (auto* m = loaded_by_handle(instance))
        return m->name;
    // A task the loader did not start has no module entry, so its own name serves.
    if (auto* t = find_task_by_instance(instance))
        return t->name();
    return {};
}

pc::dos::DosProcess* task_dos_process(HTASK task)
{
    auto it = g_tasks.find(task);
    // The pointer goes into g_tasks and holds until the task's entry is erased.
    return it == g_tasks.end() ? nullptr : &it->second.process;
}

void unload_all_modules()
{
    // Exit procedures run whatever the usage count, and before the tables are emptied, so that
    // they can still look modules up.
    for (auto& m : g_modules)
        if (m->library && m->record && m->record->wep)
            m->record->wep(0);
    g_modules.clear();
    g_tasks.clear();
}

}

using namespace win16::kernel;

UINT WinExec(LPCSTR lpCmdLine, UINT fuCmdShow) { return exec_program(lpCmdLine, fuCmdShow); }

int GetModuleFileName(HINSTANCE hInstance, LPSTR lpFilename, int cbFileName)
{
    note_activity();
    LoadedModule* m = nullptr;
    if (hInstance == 0) {
        if (auto* t = current_task())
            m = loaded_by_handle(t->instance);
    } else {
        m = loaded_by_handle(hInstance);
    }
    if (!m || !lpFilename || cbFileName <= 0)
        return 0;
    // Cut to cbFileName - 1 characters; the result is the length copied, not that of the full
    // path.
    lstrcpyn(lpFilename, m->path.c_str(), cbFileName);
    return lstrlen(lpFilename);
}

HINSTANCE LoadLibrary(LPCSTR lpLibFileName)
{
    note_activity();
    if (!lpLibFileName)
        return 2;
    std::string path;
    if (UINT code = search_module_file(lpLibFileName, ".DLL", path); code != 0)
        return static_cast<HINSTANCE>(code);
    std::string name;
    if (UINT code = read_stub(path, name); code != 0)
        return static_cast<HINSTANCE>(code);
    Module const* record = find_module(name.c_str());
    // FIXME: Windows also loads an application's module this way (for its resources).
    if (!record || !record->library)
        return 11;
    // The table goes by the module name in the stub, so a renamed copy finds the library already
    // loaded. Its lib_main does not run again.
    if (auto* m = loaded_by_name(name)) {
        ++m->usage;
        return m->library_instance;
    }
    // Entered before lib_main runs, so that the library can already look itself up by instance.
    LoadedModule* m = load_module(name, path, true);
    if (!m->library_instance) {
        drop_module(m);
        return 8;
    }
    // A library whose initialisation fails is unloaded again and the call fails.
    if (record->lib_main && !record->lib_main(m->library_instance)) {
        drop_module(m);
        return 20;
    }
    m->usage = 1;
    return m->library_instance;
}

void FreeLibrary(HINSTANCE hLibModule)
{
    note_activity();
    LoadedModule* m = loaded_by_handle(hLibModule);
    // A program's module goes with its last task, so only libraries are freed here.
    if (!m || !m->library)
        return;
    if (--m->usage > 0)
        return;
    if (m->record && m->record->wep)
        m->record->wep(0);
    drop_module(m);
}

FARPROC GetProcAddress(HINSTANCE hModule, LPCSTR lpProcName)
{
    note_activity();
    LoadedModule* m = loaded_by_handle(hModule);
    if (!m || !m->record || !lpProcName)
        return nullptr;
    // A pointer value up to 0xFFFF is an ordinal, as MAKEINTRESOURCE makes it, and must not be
    // read as a string: 5 finds the export with ordinal 5.
    auto value = reinterpret_cast<std::uintptr_t>(lpProcName);
    for (auto const& e : m->record->exports) {
        if (value <= 0xFFFF ? e.ordinal == value : (e.name && strcasecmp(e.name, lpProcName) == 0))
            return e.proc;
    }
    return nullptr;
}

HMODULE GetModuleHandle(LPCSTR lpModuleName)
{
    note_activity();
    if (!lpModuleName)
        return 0;
    auto value = reinterpret_cast<std::uintptr_t>(lpModuleName);
    if (value <= 0xFFFF) {
        auto* m = loaded_by_handle(static_cast<HANDLE>(value));
        return m ? m->handle : 0;
    }
    // Compares module names, so for a module called EDIT "edit" matches and "C:\APPS\EDIT.EXE"
    // does not.
    auto* m = loaded_by_name(lpModuleName);
    return m ? m->handle : 0;
}

int GetModuleUsage(HINSTANCE hInstance)
{
    note_activity();
    auto* m = loaded_by_handle(hInstance);
    return m ? m->usage : 0;
}
