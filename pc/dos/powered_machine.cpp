// Opening, powering on and saving a machine directory's PC.
#include "pc/dos/powered_machine.h"
#include "pc/dos/dos_env.h"

namespace pc::dos {

// Dereferences both pointers, so the machine and DOS must already be made. The members are set up
// in declaration order and undone in reverse.
PoweredScope::PoweredScope(PoweredMachine& pm)
    : m_machine(*pm.machine)
    , m_dos(*pm.dos)
    , m_environment(pm.environment)
{
}

bool open_powered_machine(
    std::unique_ptr<MachineDir> dir, StartUp const& start_up, PoweredMachine& out, std::string& error)
{
    out.dir = std::move(dir);
    out.machine = out.dir->make_machine(error);
    if (!out.machine)
        return false;
    out.dos = make_dos(*out.dir);
    // The saved environment matters for a machine that is already on; power_on replaces it.
    out.environment.load(out.dir->state());
    if (!out.machine->is_on())
        power_on(out, start_up);
    return true;
}

void power_on(PoweredMachine& pm, StartUp const& start_up)
{
    pm.machine->power_on();
    pm.powered_on_now = true;
    // Results of an earlier power-on are cleared first, because the early return below leaves them
    // as they are here.
    pm.windows_line = false;
    pm.windows_arguments.clear();
    pm.autoexec_stopped.clear();
    std::string config;
    pm.dos->read_file("C:\\CONFIG.SYS", config);
    pm.environment = DosEnvironment::at_power_on(config);
    // The order counts: the fresh process is assigned to whichever one is current after this
    // reset.
    pm.dos->set_current_process(nullptr);
    pm.dos->current_process() = DosProcess {};

    // Must stand before the interpreter runs, so that programs started by AUTOEXEC.BAT find this
    // machine, its drives and the new environment.
    PoweredScope scope(pm);
    DirEntry entry;
    if (pm.dos->stat("C:\\AUTOEXEC.BAT", entry) != Error::None)
        return;
    CommandInterpreter shell(
        *pm.dos, pm.environment, pm.dos->current_process(), start_up.runner, start_up.lines);
    shell.run_batch("C:\\AUTOEXEC.BAT");
    if (auto const& stop = shell.bound_stop())
        pm.autoexec_stopped = stop->file + " line " + std::to_string(stop->line)
            + ": still running after 60 s of virtual time (a GOTO loop?); the batch file was stopped there";
    pm.windows_line = shell.windows_requested();
    pm.windows_arguments = shell.windows_arguments();
    // The prompt (and Windows started from it) stays where AUTOEXEC.BAT left it.
    pm.dos->current_process() = shell.process();
}

SaveOutcome save_machine(PoweredMachine& pm)
{
    SaveOutcome outcome;
    // Goes into the directory's state before dir->save below, which would otherwise write the old
    // environment.
    pm.environment.save(pm.dir->state());
    std::string error;
    if (!commit_floppy_images(*pm.dos, error)) {
        outcome.images_saved = false;
        outcome.errors.push_back(error);
    }
    // Runs even after a failed image commit, so one save can report two errors.
    if (!pm.dir->save(*pm.machine, error)) {
        outcome.state_saved = false;
        outcome.errors.push_back(error);
    }
    return outcome;
}

}
