// What the host needs of the programs the stand-in runs: the stub files that stand for
// executables on the simulated disks, whether a built-in program is there, starting one in
// the open session, COMMAND.COM's way to run an executable from DOS, a program of the
// host's own (a test's), and a look at a running instance's program-wide data.
#pragma once

#include "pc/dos/command.h"
#include "win16/kernel/task.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win16::kernel {
struct Module;
}

namespace win16::host {

// The bytes of a stub for MODULE (upper-cased), padded with zero bytes to SIZE. Empty for
// a name that is not a module name.
std::vector<std::uint8_t> make_module_stub(std::string_view module, std::size_t size = 0);
// The module a stub names (upper case), or nullopt for any other file.
std::optional<std::string> read_module_stub(std::span<std::uint8_t const> bytes);
// One to eight letters, digits or underscores.
bool is_module_name(std::string_view name);

// Whether this build has a built-in module of that name.
bool has_module(char const* name);

using WinMainProc = int (*)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// Makes a Windows program of the host's own a built-in module that stub files can name.
void add_program(char const* name, WinMainProc win_main);
// Makes the built-in modules of this build known before anything runs: the stand-in's own
// (PERCENT.DLL, PROGMAN.EXE) and the programs' records, each program's module.cpp defines.
void add_modules(std::span<kernel::Module const* const> programs);

// WinExec in the open session, from outside any task: the new task starts in the current
// directory. The instance (above 32) or WinExec's error code.
UINT start_program(char const* command_line, UINT show = SW_SHOWNORMAL);

// COMMAND.COM's way to run an executable: the DOS part of the built-in module its stub
// names; any other Windows module prints "This program requires Microsoft Windows.".
pc::dos::ProgramRunner dos_program_runner();

// Runs `fn` with the program-wide data of a running instance in place (a program's global
// variables belong to its instance), restoring the caller's afterwards.
using kernel::call_in_instance;
using kernel::enter_instance;
using kernel::leave_instance;

}
