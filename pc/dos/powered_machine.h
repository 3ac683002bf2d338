// The PC's life cycle around DOS: a machine directory assembled into a machine with its
// drives and DOS environment, the power-on (chip reset, then AUTOEXEC.BAT through
// COMMAND.COM up to a line that starts Windows), and the state written back. What runs an
// executable is not the PC's to know, so the caller passes the program runner in.
#pragma once

#include "pc/dos/command.h"
#include "pc/dos/command_environment.h"
#include "pc/dos/dos_system.h"
#include "pc/machine.h"
#include "pc/machine_dir.h"

#include <memory>
#include <string>
#include <vector>

namespace pc::dos {

struct PoweredMachine {
    std::unique_ptr<MachineDir> dir;
    std::unique_ptr<Machine> machine;
    std::unique_ptr<DosSystem> dos;
    DosEnvironment environment;
    // This command powered the machine on.
    bool powered_on_now = false;
    // AUTOEXEC.BAT stopped at a line that starts Windows (WIN), with that line's arguments:
    // the hand-over to Windows. Whoever starts Windows starts it there; without it the PC
    // stays at the DOS prompt.
    bool windows_line = false;
    std::string windows_arguments;
    // AUTOEXEC.BAT ran into the batch time bound (a GOTO loop): why, naming file and line.
    std::string autoexec_stopped;
};

// What COMMAND.COM needs from outside while the PC starts: the runner of the executables
// it meets and where every complete line it prints goes.
struct StartUp {
    ProgramRunner runner;
    LineSink lines;
};

// Assembles the machine of an open directory and powers it on when it is off. False with
// a message when the machine cannot be built.
bool open_powered_machine(
    std::unique_ptr<MachineDir> dir, StartUp const& start_up, PoweredMachine& out, std::string& error);
// The power-on of an open machine, on or off (a reboot power-cycles with it): the chip's
// registers from their start table, a fresh DOS environment from CONFIG.SYS and a fresh
// prompt, then AUTOEXEC.BAT on drive C.
void power_on(PoweredMachine& pm, StartUp const& start_up);
// Writes back what a command changed: the floppy images first (an image disk takes what
// was written to it only now, so a command that does not save leaves every image as it
// was), then the machine's state (state.ini with the DOS environment, cmos.bin), which is
// written even when an image could not be. Each failure adds its message to `errors`.
struct SaveOutcome {
    bool images_saved = true;
    bool state_saved = true;
    std::vector<std::string> errors;
};
SaveOutcome save_machine(PoweredMachine& pm);

// Makes the machine, its drives and its environment current for the programs, the
// platform and COMMAND.COM for as long as it lives.
class PoweredScope {
public:
    explicit PoweredScope(PoweredMachine& pm);

private:
    MachineScope m_machine;
    DosScope m_dos;
    EnvironmentScope m_environment;
};

}
