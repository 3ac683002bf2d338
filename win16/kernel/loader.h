// The loader: program start (WinExec), libraries (LoadLibrary), module file names and the
// DOS side of the built-in modules. Executables are stub files read from the drives, so a
// copied, renamed or deleted file behaves as on a real disk.
#pragma once

#include "pc/dos/command.h"
#include "win16/kernel/module.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace win16::kernel {

// WinExec with the new task's current directory chosen by the caller: null starts it in
// the caller's current directory, as WinExec does; Program Manager starts an item in its
// program's directory. Returns the instance (above 32) or a WinExec error below 32.
UINT exec_program(LPCSTR lpCmdLine, UINT nCmdShow, char const* directory = nullptr);

// The search of WinExec and LoadLibrary for a file name: a name with a drive or directory
// is taken as it is; a bare name is looked for in the current directory, the Windows
// directory, the System directory, the directory of the calling task's file, then the PATH
// directories. default_extension (".EXE", ".DLL") is added to a name without one. Gives
// the full upper-case DOS path and 0, or 2 (file not found) or 3 (path not found).
UINT search_module_file(std::string_view name, char const* default_extension, std::string& path);

// COMMAND.COM's way to run an executable: the DOS part of the built-in module its stub
// names; any other Windows module prints "This program requires Microsoft Windows.".
pc::dos::ProgramRunner dos_program_runner();

// The module an instance belongs to (a task's or a library's); empty when unknown. The
// resource layer resolves instances with it.
std::string module_name_of_instance(HINSTANCE instance);
// A task's current drive and directories; null for a task the loader did not start.
pc::dos::DosProcess* task_dos_process(HTASK task);

// The window a DOS application started from Windows shows its output in. It is made in
// the DOS application's own task when it starts and destroyed when it ends.
class DosBox {
public:
    virtual ~DosBox() = default;
    virtual void line(std::string_view text) = 0;
    // The box's keyboard, for an interactive COMMAND.COM; null for a box that only shows.
    virtual pc::dos::KeySource* keys() { return nullptr; }
};
using DosBoxFactory = std::function<std::unique_ptr<DosBox>(std::string_view title)>;
// Without a factory a DOS application's lines only reach session_events().
void set_dos_box_factory(DosBoxFactory factory);

// COMMAND.COM as a built-in module; the module table holds it from the start.
Module const& command_module();

// Session end: every library is freed (exit procedures run) and the module table emptied.
void unload_all_modules();

}
