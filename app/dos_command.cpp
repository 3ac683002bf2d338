// The dos command: one line at the DOS prompt of the machine, run through COMMAND.COM in
// C:\, with what the programs print on stdout.
#include "app/command.h"
#include "app/powered_machine.h"
#include "pc/dos/command.h"
#include "win16/host/events.h"
#include "win16/host/programs.h"

#include <cstdio>
#include <string>

namespace app {

namespace {

    int cmd_dos(Context& ctx)
    {
        std::string line = ctx.args.empty() ? std::string() : ctx.args[0];
        PoweredMachine pm;
        if (int code = open_powered_machine(ctx, pm); code != ExitOk)
            return code;
        int errorlevel;
        {
            PoweredScope scope(pm);
            pc::dos::CommandInterpreter shell(*pm.dos, pm.environment, pc::dos::DosProcess {},
                win16::host::dos_program_runner(), [](std::string_view text) {
                    std::fwrite(text.data(), 1, text.size(), stdout);
                    std::fputc('\n', stdout);
                    win16::host::report_dos_line(text);
                });
            errorlevel = shell.run_line(line);
            if (shell.windows_requested()) {
                std::fprintf(stderr, "q472 dos: Windows does not start from a DOS line here; use q472 win\n");
                errorlevel = ExitFailure;
            }
        }
        std::fflush(stdout);
        if (int saved = save_powered_machine(pm); saved != ExitOk)
            return saved;
        return errorlevel;
    }

    Registrar dos_registrar({ "dos", "CMDLINE",
        "run a line at the DOS prompt (C:\\) through COMMAND.COM: ECHO, REM, PATH, SET, CD, MD, DIR, TYPE, "
        "COPY, "
        "DEL, or a program on the PATH; exit status is the errorlevel of the last program (built-ins 0, "
        "\"Bad command or file name\" 1). VQ472A.EXE CR52 CR41 sets the refresh registers; the DOS parts of "
        "VQ472A.EXE and INSTALL.EXE end with 0 (registers written), 1 (\"This program requires Microsoft "
        "Windows.\") or 2 (\"Invalid display card.\")",
        {}, false, true, cmd_dos });

}

}
