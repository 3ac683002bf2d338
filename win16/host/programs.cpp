/*
 * Passes the host's requests about programs on to the kernel's module table, loader and stub
 * functions, adding no state of its own. Modules have to be registered before a lookup by name can
 * find them.
 */
#include "win16/host/programs.h"

#include "win16/kernel/loader.h"
#include "win16/kernel/module.h"
#include "win16/kernel/module_stub.h"
#include "win16/kernel/task.h"
#include "win16/percent/percent.h"
#include "win16/progman/progman.h"

namespace win16::host {

std::vector<std::uint8_t> make_module_stub(std::string_view module, std::size_t size)
{
    return win16::make_module_stub(module, size);
}

std::optional<std::string> read_module_stub(std::span<std::uint8_t const> bytes) { return win16::read_module_stub(bytes); }
bool is_module_name(std::string_view name) { return win16::is_module_name(name); }

bool has_module(char const* name) { return kernel::find_module(name) != nullptr; }

// Sets just these two members of the record; the others keep their defaults.
void add_program(char const* name, WinMainProc win_main) { kernel::register_module({ .name = name, .win_main = win_main }); }

// The built-in two are registered ahead of the given programs. Each pointer is dereferenced, so
// none may be null.
void add_modules(std::span<kernel::Module const* const> programs)
{
    kernel::register_module(percent::PercentModule);
    kernel::register_module(progman::ProgmanModule);
    for (auto const* program : programs)
        kernel::register_module(*program);
}

UINT start_program(char const* command_line, UINT show) { return kernel::exec_program(command_line, show); }

pc::dos::ProgramRunner dos_program_runner() { return kernel::dos_program_runner(); }


}
