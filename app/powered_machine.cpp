// The tool's side of the PC's life cycle: which runner starts the programs AUTOEXEC.BAT
// names, where its lines go, and how a failure is reported.
#include "app/powered_machine.h"
#include "win16/host/events.h"
#include "win16/host/programs.h"

#include <cstdio>

namespace app {

namespace {

    // Shared by opening and by power_on, so AUTOEXEC.BAT gets the same runner and event log
    // whichever way the PC is started.
    pc::dos::StartUp start_up()
    {
        return { win16::host::dos_program_runner(),
            [](std::string_view line) { win16::host::report_dos_line(line); } };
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
    // A machine that was already on gives ExitOk without a look at autoexec_stopped.
    return out.powered_on_now ? power_on_outcome(out) : ExitOk;
}

void power_on(PoweredMachine& pm) { pc::dos::power_on(pm, start_up()); }

// An empty autoexec_stopped means that the batch file was not stopped; otherwise it holds the
// message to print.
int power_on_outcome(PoweredMachine const& pm)
{
    if (pm.autoexec_stopped.empty())
        return ExitOk;
    std::fprintf(stderr, "q472: %s\n", pm.autoexec_stopped.c_str());
    return ExitFailure;
}

int save_powered_machine(PoweredMachine& pm)
{
    auto outcome = pc::dos::save_machine(pm);
    for (auto const& error : outcome.errors)
        std::fprintf(stderr, "q472: %s\n", error.c_str());
    // Tested first, so when both the images and the state fail to save, the exit code is
    // ExitFailure, though every error has been printed.
    if (!outcome.images_saved)
        return ExitFailure;
    return outcome.state_saved ? ExitOk : ExitMachine;
}

}
