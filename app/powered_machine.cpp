// Opening, powering and saving the machine a command works on.
#include "app/powered_machine.h"

#include <cstdio>

namespace app {

int open_powered_machine(Context& ctx, PoweredMachine& out)
{
    out.dir = ctx.open_machine();
    if (!out.dir)
        return ExitMachine;
    std::string error;
    out.machine = out.dir->make_machine(error);
    if (!out.machine) {
        std::fprintf(stderr, "q472: %s\n", error.c_str());
        return ExitMachine;
    }
    if (!out.machine->is_on())
        out.machine->power_on();
    return ExitOk;
}

int save_powered_machine(PoweredMachine& pm)
{
    std::string error;
    if (!pm.dir->save(*pm.machine, error)) {
        std::fprintf(stderr, "q472: %s\n", error.c_str());
        return ExitMachine;
    }
    return ExitOk;
}

}
