// A machine opened for one command: its directory, the assembled machine with its drives
// and DOS environment, and the rule that the commands which need the hardware power an
// off machine on (chip reset, then AUTOEXEC.BAT up to a line that starts Windows).
#pragma once

#include "app/command.h"
#include "pc/dos/command_environment.h"
#include "pc/dos/dos_system.h"
#include "pc/machine.h"
#include "pc/machine_dir.h"

#include <memory>
#include <string>

namespace app {

struct PoweredMachine {
    std::unique_ptr<pc::MachineDir> dir;
    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<pc::dos::DosSystem> dos;
    pc::dos::DosEnvironment environment;
    // This command powered the machine on.
    bool powered_on_now = false;
    // AUTOEXEC.BAT stopped at a line that starts Windows (WIN), with that line's arguments.
    // The session commands start Windows there; the others stay at the DOS prompt.
    bool windows_line = false;
    std::string windows_arguments;
    // AUTOEXEC.BAT ran into the batch time bound (a GOTO loop): why, naming file and line.
    std::string autoexec_stopped;
};

// Opens the context's machine and powers it on when it is off. Returns ExitOk, or the exit
// code after printing why (3 for a missing or bad machine directory, 1 for an
// AUTOEXEC.BAT stopped by the batch time bound).
int open_powered_machine(Context& ctx, PoweredMachine& out);
// The power-on of an open machine, on or off (boot power-cycles with it): the chip's
// registers from their start table, a fresh DOS environment and prompt, then AUTOEXEC.BAT
// on drive C through COMMAND.COM. Its lines reach session_events().dos_line.
void power_on(PoweredMachine& pm);
// After a power-on: ExitOk, or ExitFailure after printing why AUTOEXEC.BAT was stopped.
int power_on_outcome(PoweredMachine const& pm);
// Writes the machine's state back (state.ini with the DOS environment, cmos.bin). Returns
// ExitOk or ExitMachine.
int save_powered_machine(PoweredMachine& pm);

// Makes the machine, its drives and its environment current for the programs, the
// platform and COMMAND.COM for as long as it lives.
class PoweredScope {
public:
    explicit PoweredScope(PoweredMachine& pm);

private:
    pc::MachineScope m_machine;
    pc::dos::DosScope m_dos;
    pc::dos::EnvironmentScope m_environment;
};

}
