// A machine opened for one command: its directory, the assembled machine, and the rule
// that the commands which need the hardware power an off machine on.
#pragma once

#include "app/command.h"
#include "pc/machine.h"
#include "pc/machine_dir.h"

#include <memory>

namespace app {

struct PoweredMachine {
    std::unique_ptr<pc::MachineDir> dir;
    std::unique_ptr<pc::Machine> machine;
};

// Opens the context's machine and powers it on when it is off. Returns ExitOk, or the exit
// code after printing why (3 for a missing or bad machine directory).
int open_powered_machine(Context& ctx, PoweredMachine& out);
// Writes the machine's state back (state.ini, cmos.bin). Returns ExitOk or ExitMachine.
int save_powered_machine(PoweredMachine& pm);

}
