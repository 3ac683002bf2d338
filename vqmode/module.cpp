// VQ472A.EXE as the loader knows it: the module name, its Windows entry and its resources.
// The DOS part of the same file is Vq472aDosMain, which COMMAND.COM runs by this name.
#include "vqmode/vqmode.h"

#include "VQ472A_resources.h"
#include "win16/kernel/module.h"

namespace vqmode {

static int RegisterVq472a()
{
    win16::register_resource_module(VQMODE_MODULE, resources::VQ472A());
    win16::kernel::register_module({ VQMODE_MODULE, WinMain, &resources::VQ472A() });
    return 1;
}

// Registered when the program is linked in, as a built-in module is.
int nVq472aRegistered = RegisterVq472a();

}
