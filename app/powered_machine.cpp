// Opening, powering and saving the machine a command works on, and the DOS parts of the
// executables this PC carries.
#include "app/powered_machine.h"
#include "dospart/dos_output.h"
#include "pc/dos/command.h"
#include "pc/dos/dos_env.h"
#include "win16/host/events.h"
#include "win16/host/programs.h"
#include "win16/kernel/module_registry.h"

#include <cstdio>

namespace app {

namespace {

    using win16::kernel::DosOutputSink;

    int vq472a_dos_part(int argc, char** argv, DosOutputSink const& output)
    {
        DOSOUTPUT out { output.print, output.context };
        return Vq472aDosMain(argc, argv, &out);
    }

    int install_dos_part(int argc, char** argv, DosOutputSink const& output)
    {
        DOSOUTPUT out { output.print, output.context };
        return InstallDosMain(argc, argv, &out);
    }

    win16::kernel::BuiltinRegistrar const g_vq472a({ .name = "VQ472A", .dos_main = vq472a_dos_part });
    win16::kernel::BuiltinRegistrar const g_install({ .name = "INSTALL", .dos_main = install_dos_part });

}

PoweredScope::PoweredScope(PoweredMachine& pm)
    : m_machine(*pm.machine)
    , m_dos(*pm.dos)
    , m_environment(pm.environment)
{
}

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
    out.dos = pc::dos::make_dos(*out.dir);
    out.environment.load(out.dir->state());
    if (!out.machine->is_on()) {
        power_on(out);
        return power_on_outcome(out);
    }
    return ExitOk;
}

void power_on(PoweredMachine& pm)
{
    pm.machine->power_on();
    pm.powered_on_now = true;
    pm.autoexec_stopped.clear();
    std::string config;
    pm.dos->read_file("C:\\CONFIG.SYS", config);
    pm.environment = pc::dos::DosEnvironment::at_power_on(config);
    pm.dos->set_current_process(nullptr);
    pm.dos->current_process() = pc::dos::DosProcess {};

    PoweredScope scope(pm);
    pc::dos::DirEntry entry;
    if (pm.dos->stat("C:\\AUTOEXEC.BAT", entry) != pc::dos::Error::None)
        return;
    pc::dos::CommandInterpreter shell(*pm.dos, pm.environment, pm.dos->current_process(),
        win16::host::dos_program_runner(),
        [](std::string_view line) { win16::host::report_dos_line(line); });
    shell.run_batch("C:\\AUTOEXEC.BAT");
    if (auto const& stop = shell.bound_stop())
        pm.autoexec_stopped = stop->file + " line " + std::to_string(stop->line)
            + ": still running after 60 s of virtual time (a GOTO loop?); the batch file was stopped there";
    pm.windows_line = shell.windows_requested();
    pm.windows_arguments = shell.windows_arguments();
    // The prompt (and Windows started from it) stays where AUTOEXEC.BAT left it.
    pm.dos->current_process() = shell.process();
}

int power_on_outcome(PoweredMachine const& pm)
{
    if (pm.autoexec_stopped.empty())
        return ExitOk;
    std::fprintf(stderr, "q472: %s\n", pm.autoexec_stopped.c_str());
    return ExitFailure;
}

int save_powered_machine(PoweredMachine& pm)
{
    pm.environment.save(pm.dir->state());
    std::string error;
    // Image disks take what this command wrote to them only now; a command that does not
    // save leaves every image as it was.
    if (!pc::dos::commit_floppy_images(*pm.dos, error)) {
        std::fprintf(stderr, "q472: %s\n", error.c_str());
        if (!pm.dir->save(*pm.machine, error))
            std::fprintf(stderr, "q472: %s\n", error.c_str());
        return ExitFailure;
    }
    if (!pm.dir->save(*pm.machine, error)) {
        std::fprintf(stderr, "q472: %s\n", error.c_str());
        return ExitMachine;
    }
    return ExitOk;
}

}
