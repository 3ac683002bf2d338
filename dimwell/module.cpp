// DIMWELL.EXE as the loader knows it: the module name, its Windows entry and its resources.
#include "dimwell/dialogs.h"

#include "DIMWELL_resources.h"
#include "win16/kernel/module_registry.h"

namespace dimwell {

void RegisterDimwellModule(void)
{
    win16::register_resource_module(DIMWELL_MODULE, resources::DIMWELL());
    win16::kernel::register_builtin(
        { .name = DIMWELL_MODULE, .win_main = WinMain, .resources = &resources::DIMWELL() });
}

}
