// The built-in modules with every part they may have: the Windows entry point, the DOS
// program in front of it, a library's initialisation, exit procedure and exports, and the
// resources. The loader turns a stub file's module name into one of these.
#pragma once

#include "win16/kernel/module.h"

#include <span>

namespace win16::kernel {

// Where a DOS part prints: each call passes text that may hold several lines or part of one.
struct DosOutputSink {
    void (*print)(void* context, char const* text) = nullptr;
    void* context = nullptr;
};
using DosMainProc = int (*)(int argc, char** argv, DosOutputSink const& output);
// A library's initialisation; 0 refuses the load.
using LibMainProc = int (*)(HINSTANCE hInstance);
// A library's exit procedure, called when its last user frees it.
using WepProc = int (*)(int nExitType);

struct ModuleExport {
    char const* name;
    WORD ordinal;
    FARPROC proc;
};

struct BuiltinModule {
    char const* name = nullptr;
    WinMainProc win_main = nullptr;
    DosMainProc dos_main = nullptr;
    bool library = false;
    LibMainProc lib_main = nullptr;
    WepProc wep = nullptr;
    std::span<ModuleExport const> exports {};
    void const* resources = nullptr;
};

// Adds a module or completes one by name (ignoring case): the parts given replace earlier
// ones, the parts left empty keep them, so a program's Windows part and its DOS part can
// register from different places. The Windows part also lands in the task module table.
void register_builtin(BuiltinModule const& module);
// The merged record, or null. A module registered only in the task module table has no
// record here.
BuiltinModule const* find_builtin(char const* name);

// One line per module, at static-initialisation time:
//     static win16::kernel::BuiltinRegistrar s_vq472a({ .name = "VQ472A", .win_main = WinMain });
struct BuiltinRegistrar {
    explicit BuiltinRegistrar(BuiltinModule const& module) { register_builtin(module); }
};

}
