// The tool's side of the PC's life cycle: which runner starts the programs AUTOEXEC.BAT
// names, where its lines go, and how a failure is reported.
#include "app/powered_machine.h"
#include "win16/kernel/events.h"
#include "win16/kernel/loader.h"

#include <cstdio>

namespace app {

namespace {

    pc::dos::StartUp start_up()
    {
        return { win16::kernel::dos_program_runner(),
            [](std::string_view line) { win16::session_events().dos_line(line); } };
    }

}

int open_powered_machine(Context& ctx, PoweredMachine& out)
{
    auto dir = ctx.open_machine();
    if (!dir)
        return ExitMachine;
    std::string error;
    if (!pc::dos::open_powered_machine(std::move(dir), start_up(), out, error)) {
        std::fprintf(stderr, "q472: %s\n", error.c_str());
        return ExitMachine;
    }
    return ExitOk;
}

void power_on(PoweredMachine& pm) { pc::dos::power_on(pm, start_up()); }

int save_powered_machine(PoweredMachine& pm)
{
    std::string error;
    if (!pc::dos::save_powered_machine(pm, error)) {
        std::fprintf(stderr, "q472: %s\n", error.c_str());
        return ExitMachine;
    }
    return ExitOk;
}

}
