// The session commands: boot, win, install, setup and dimwell start Windows on the machine,
// run it headless (to the first settle, or through a script) or in a window, then close it
// as Windows closes and save the machine's state.
#include "app/command.h"
#include "app/event_log.h"
#include "app/front_end.h"
#include "app/powered_machine.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "app/sdl_window.h"
#include "pc/dos/dos_env.h"
#include "pc/machine_dir.h"
#include "pc/profile.h"
#include "win16/host/events.h"
#include "win16/host/screen.h"
#include "win16/host/session.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace app {

namespace {

    // Carries out five session commands through one function, run_session, with Kind choosing the
    // program Windows starts and the few steps that differ. Usage and display problems are settled
    // first, before the machine is opened; then the event log is set up, the machine powered on
    // and the session started. A script, a window or a plain settle then drives the session and
    // yields the exit code. Screenshot, close and save come last in that order, also after a
    // program that failed to start. The registrars at the end tie the command names to thin
    // wrappers around run_session.
    enum class Kind { Boot, Win, Install, Setup, Dimwell };

    char const* kind_name(Kind k)
    {
        switch (k) {
        case Kind::Boot:
            return "boot";
        case Kind::Win:
            return "win";
        case Kind::Install:
            return "install";
        case Kind::Setup:
            return "setup";
        default:
            return "dimwell";
        }
    }

    // Words for the WinExec codes a user is likely to meet. It is called just for codes under 32,
    // so the default covers the remaining errors: 2 gives "file not found", while 8 gives "cannot
    // run".
    char const* winexec_meaning(unsigned code)
    {
        switch (code) {
        case 2:
            return "file not found";
        case 3:
            return "path not found";
        case 11:
            return "not a Windows program";
        default:
            return "cannot run";
        }
    }

    // The machine's folder name, for the window title.
    std::string machine_name(Context const& ctx)
    {
        // A path with a trailing slash has an empty filename even after normalizing, so the parent
        // is asked instead: "pcs/office/" gives "" first, then "office". The root folder has no
        // name either way and yields an empty string.
        auto path = ctx.machine_given ? ctx.machine_path : pc::MachineDir::default_path();
        auto name = path.lexically_normal().filename();
        if (name.empty())
            name = path.lexically_normal().parent_path().filename();
        return name.string();
    }

    // Returns the process exit code. The early returns happen before the session exists, so they
    // have nothing to close; once session.start() has run, control must reach close() and the save
    // at the end.
    int run_session(Context& ctx, Kind kind)
    {
        std::string const name = kind_name(kind);
        // The whole script is checked before anything runs.
        std::optional<script::Script> script;
        if (ctx.script) {
            std::string error;
            script = script::load(*ctx.script, error);
            if (!script) {
                std::fprintf(stderr, "q472: %s\n", error.c_str());
                return ExitUsage;
            }
        }

        auto record = ctx.value("record");
        if (record && ctx.headless) {
            std::fprintf(stderr, "q472 %s: --record writes what a person does in the window; it cannot go with "
                                 "--headless or --script\n",
                name.c_str());
            return ExitUsage;
        }
        // Declared ahead of the machine and the session, so it is destroyed after both and stays
        // valid for as long as they live.
        std::unique_ptr<ScreenSink> window;
        if (!ctx.headless) {
            std::string error;
            // Without an X or Wayland display SDL may still start a video driver that draws
            // nowhere; a person would see nothing, so that counts as no display.
            bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
            if (!display)
                error = "no display for a window (DISPLAY is not set); run headless instead: --headless --script FILE";
            else
                window = open_sdl_window(640, 480, error);
            // Reached with `error` filled in either way, by the display check above or by
            // open_sdl_window.
            if (!window) {
                std::fprintf(stderr, "q472 %s: %s\n", name.c_str(), error.c_str());
                return ExitNoDisplay;
            }
        }

        // The log is on before the power-on, so that AUTOEXEC.BAT's lines reach it.
        pc::Edition edition {};
        {
            // Opened here just to learn the edition, which the log needs for its code page. The
            // inner block drops this handle before open_powered_machine opens the machine for the
            // session, so the two never overlap.
            auto dir = ctx.open_machine();
            if (!dir)
                return ExitMachine;
            edition = dir->profile().edition;
        }
        // `watch` is given this object's address, so the log must be declared first and thus be
        // destroyed last. Without a log the watcher gets a null pointer.
        std::optional<EventLog> log;
        if (ctx.log)
            log.emplace(stdout, pc::edition_code_page(edition));
        win16::host::WatchEvents watch(log ? &*log : nullptr);

        PoweredMachine pm;
        if (int code = open_powered_machine(ctx, pm); code != ExitOk)
            return code;
        // boot is a power cycle even for a machine that is already on.
        if (kind == Kind::Boot && !pm.powered_on_now) {
            // Skipped when opening the machine has just powered it on, since that already was the
            // power cycle; a second one would run AUTOEXEC.BAT twice.
            power_on(pm);
            if (int code = power_on_outcome(pm); code != ExitOk)
                return code;
        }
        // Windows shares the prompt's drives, environment and current directory.
        PoweredScope scope(pm);

        win16::host::SessionOptions options;
        switch (kind) {
        case Kind::Boot:
            // A WIN line with a program starts that program in the new session.
            if (pm.windows_line)
                options.program = pm.windows_arguments;
            break;
        case Kind::Win: {
            // Joins the arguments with single spaces: NOTEPAD.EXE and A.TXT become "NOTEPAD.EXE
            // A.TXT". With no arguments the program stays empty, and the start check below is
            // passed over.
            for (auto const& a : ctx.args)
                options.program += (options.program.empty() ? "" : " ") + a;
            break;
        }
        case Kind::Install: {
            std::string error;
            // The disk has to be in the drive before the session starts, because the program to
            // start lies on it.
            if (!pc::dos::insert_floppy(*pm.dir, pm.dos.get(), 'A', "utility", error)) {
                std::fprintf(stderr, "q472 install: %s\n", error.c_str());
                return ExitFailure;
            }
            options.program = "A:\\INSTALL.EXE";
            options.program_directory = "A:\\";
            break;
        }
        case Kind::Setup:
            options.program = "C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP";
            options.start_in_program_directory = true;
            break;
        case Kind::Dimwell:
            options.program = "DIMWELL.EXE";
            options.start_in_program_directory = true;
            break;
        }

        win16::host::Session session(*pm.machine, options);
        session.start();

        int result = ExitOk;
        // WinExec reports failure with values below 32, so 2 is an error and 33 a started program.
        // An empty program means none was asked for, and its code is not looked at.
        if (!options.program.empty() && session.program_code() < 32) {
            // The utilities are on drive C only once the installer has copied them there.
            bool const not_installed
                = (kind == Kind::Setup || kind == Kind::Dimwell) && session.program_code() == 2;
            std::fprintf(stderr, "q472 %s: cannot start %s (WinExec code %u: %s)%s\n", name.c_str(),
                options.program.c_str(), session.program_code(), winexec_meaning(session.program_code()),
                not_installed ? "; install the utilities first with 'q472 install'" : "");
            result = ExitFailure;
        } else {
            RunEnd end;
            // A script comes before a window. With neither, the session just runs until it
            // settles.
            if (script)
                end = run_script(*script, { session, *pm.machine, *pm.dir });
            else if (window)
                end = run_front_end({ session, *pm.machine, *pm.dir, machine_name(ctx), record }, *window);
            else
                end = settle_session(session, name);
            result = end.code;
        }

        // Taken before close(), while there is still a Windows screen to write. A session that has
        // already ended, for instance because the script left Windows, gives no picture and no
        // error.
        if (ctx.screenshot && session.is_open()) {
            std::string error;
            if (!win16::host::write_png(win16::host::screen(), *ctx.screenshot, error)) {
                std::fprintf(stderr, "q472 %s: screenshot: %s\n", name.c_str(), error.c_str());
                // A failed picture turns success into failure but does not replace an earlier
                // failure code, which says more about the run.
                if (result == ExitOk)
                    result = ExitFailure;
            }
        }
        // Closing comes before saving, so that what Windows changes while it closes is part of the
        // saved state.
        session.close();
        // A failed save outranks the run's own result: a script that ended with ExitFailure still
        // returns the save's code here.
        if (int saved = save_powered_machine(pm); saved != ExitOk)
            return saved;
        return result;
    }

    // A registrar takes a plain function of the context, so each wrapper exists to supply the
    // Kind.
    int cmd_boot(Context& ctx) { return run_session(ctx, Kind::Boot); }
    int cmd_win(Context& ctx) { return run_session(ctx, Kind::Win); }
    int cmd_install(Context& ctx) { return run_session(ctx, Kind::Install); }
    int cmd_setup(Context& ctx) { return run_session(ctx, Kind::Setup); }
    int cmd_dimwell(Context& ctx) { return run_session(ctx, Kind::Dimwell); }

    // Namespace-scope objects: their constructors run during static initialization and hand over
    // name, argument usage, help text and handler, so no other code here has to call them.
    Registrar boot_registrar({ "boot", "",
        "power-cycle the PC: chip reset, AUTOEXEC.BAT, then Windows with its shell and load=/run= programs", {},
        true, false, cmd_boot });
    Registrar win_registrar({ "win", "[CMDLINE]", "start Windows and run CMDLINE in it", {}, true, false, cmd_win });
    Registrar install_registrar({ "install", "",
        "put the utility disk into A: and start Windows with A:\\INSTALL.EXE", {}, true, false, cmd_install });
    Registrar setup_registrar({ "setup", "", "start Windows with C:\\WINDOWS\\SYSTEM\\VQ472A.EXE SETUP", {}, true,
        false, cmd_setup });
    Registrar dimwell_registrar({ "dimwell", "", "start Windows with DIMWELL.EXE", {}, true, false, cmd_dimwell });

}

}
