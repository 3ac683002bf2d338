// The built-in modules: one constant record per program or library with every part it may
// have (the Windows entry point, the DOS program in front of it, a library's initialisation,
// exit procedure and exports, and the resources). The loader turns a stub file's module
// name into one of these; starting a program creates an instance of one.
#pragma once

#include "pc/dos/dos_output.h"

#include <windows.h>

#include <span>

namespace win16 {
struct ResourceTable;
}

namespace win16::kernel {

using WinMainProc = int (*)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// argv[0] is the program's own path; the result is the DOS exit code.
using DosMainProc = int (*)(int argc, char** argv, DOSOUTPUT const* lpOutput);
// A library's initialisation; 0 refuses the load.
using LibMainProc = int (*)(HINSTANCE hInstance);
// A library's exit procedure, called when its last user frees it.
using WepProc = int (*)(int nExitType);
// The build emits each module's resource table behind a function of this shape.
using ResourcesProc = ResourceTable const& (*)();

struct ModuleExport {
    char const* name;
    WORD ordinal;
    FARPROC proc;
};

// A program's own section of instance data (see <win16/instance.h>); empty for a module whose
// data all lies in the common section.
struct InstanceSection {
    char* begin = nullptr;
    char* end = nullptr;
};

struct Module {
    char const* name = nullptr;
    WinMainProc win_main = nullptr;
    DosMainProc dos_main = nullptr;
    ResourcesProc resources = nullptr;
    bool library = false;
    LibMainProc lib_main = nullptr;
    WepProc wep = nullptr;
    std::span<ModuleExport const> exports {};
    // Platform code (Program Manager, COMMAND.COM, the shell) rather than a program: its
    // tasks have no instance data, so switching to them or away from them copies none.
    bool platform = false;
    InstanceSection instance_section {};
};

// Adds a module, or replaces the one of that name (names compare ignoring case) whole. The
// registry keeps its own copy with its own copy of the name, so the record passed may be a
// temporary; the returned pointer stays valid for the life of the process, and a task that
// holds it sees the replacement.
Module const* register_module(Module const& module);
// The module of that name, or null. COMMAND, the kernel's own, is always there.
Module const* find_module(char const* name);

}
