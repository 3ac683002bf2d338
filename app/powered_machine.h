// The machine a command works on, as pc/dos opens, powers and saves it, with the runner of
// the built-in modules' DOS parts and the session's event log wired in. The commands which
// need the hardware power an off machine on.
#pragma once

#include "app/command.h"
#include "pc/dos/powered_machine.h"

namespace app {

using pc::dos::PoweredMachine;
using pc::dos::PoweredScope;

// Opens the context's machine and powers it on when it is off. Returns ExitOk, or the exit
// code after printing why (3 for a missing or bad machine directory, 1 for an
// AUTOEXEC.BAT stopped by the batch time bound).
int open_powered_machine(Context& ctx, PoweredMachine& out);
// Power-cycles an open machine (boot); AUTOEXEC.BAT's lines reach the event log.
void power_on(PoweredMachine& pm);
// After a power-on: ExitOk, or ExitFailure after printing why AUTOEXEC.BAT was stopped.
int power_on_outcome(PoweredMachine const& pm);
// Writes the machine's state back. Returns ExitOk, ExitFailure when a floppy image could
// not be written, or ExitMachine when the machine directory could not.
int save_powered_machine(PoweredMachine& pm);

}
