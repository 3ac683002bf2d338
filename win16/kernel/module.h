// The table of built-in modules: a name, an entry point and a resource module. Starting a
// program means creating an instance of one of them; the loader maps EXE stubs to names.
#pragma once

#include <windows.h>

#include <string>

namespace win16::kernel {

using WinMainProc = int (*)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

struct Module {
    std::string name;
    WinMainProc win_main = nullptr;
    // Opaque to the kernel: the resource layer's table for this module, or null.
    void const* resources = nullptr;
};

// Adds or replaces a module by name (names compare ignoring case). The returned pointer
// stays valid for the life of the process.
Module const* register_module(Module module);
Module const* find_module(char const* name);

// For a program's registration at static-initialisation time.
struct ModuleRegistrar {
    explicit ModuleRegistrar(Module module) { register_module(std::move(module)); }
};

}
