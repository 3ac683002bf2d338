// COMMAND.COM as a built-in module: its DOS part runs a nested interpreter, its Windows
// side is the DOS box that WinExec("COMMAND.COM /C ...") opens; and the runner through
// which every interpreter starts the DOS parts of the built-in modules.
#include "pc/dos/command_text.h"
#include "pc/machine.h"
#include "pc/s3trio.h"
#include "win16/kernel/dos_env.h"
#include "win16/kernel/events.h"
#include "win16/kernel/loader.h"
#include "win16/kernel/module.h"
#include "win16/kernel/module_stub.h"
#include "win16/kernel/task.h"

#include <strings.h>

namespace win16::kernel {

namespace {

    constexpr char NeedsWindows[] = "This program requires Microsoft Windows.\n";

    DosBoxFactory g_dos_box_factory;

    // Every program run from a COMMAND.COM gets a copy of its parent's environment, so a
    // SET in a DOS box changes nothing for Windows.
    pc::dos::DosEnvironment inherited_environment()
    {
        auto* env = pc::dos::current_environment();
        return env ? *env : pc::dos::DosEnvironment {};
    }

    // Windows sets the display mode again when a DOS application gives the screen back,
    // and the board then takes the rate the refresh fields select now.
    void reset_display_mode()
    {
        if (auto* m = pc::current_machine())
            m->s3().set_mode(m->s3().mode());
    }

    std::string command_tail(int argc, char** argv)
    {
        std::string tail;
        for (int i = 1; i < argc; ++i) {
            tail += ' ';
            tail += argv[i];
        }
        return tail;
    }

    int command_dos_main(int argc, char** argv, DOSOUTPUT const* output)
    {
        auto* d = dos();
        if (!d)
            return 1;
        pc::dos::DosEnvironment env = inherited_environment();
        pc::dos::CommandInterpreter shell(
            *d, env, d->current_process(), dos_program_runner(), [&output](std::string_view line) {
                std::string text(line);
                text += '\n';
                if (output && output->lpfnPrint)
                    output->lpfnPrint(output->lpContext, text.c_str());
            });
        return shell.run_command_switch(command_tail(argc, argv));
    }

    int command_win_main(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int)
    {
        auto* d = dos();
        if (!d)
            return 1;
        std::unique_ptr<DosBox> box;
        if (g_dos_box_factory)
            box = g_dos_box_factory("COMMAND");
        pc::dos::DosEnvironment env = inherited_environment();
        std::string_view tail = lpCmdLine ? lpCmdLine : "";
        while (!tail.empty() && (tail.front() == ' ' || tail.front() == '\t'))
            tail.remove_prefix(1);
        bool once = tail.size() >= 2 && tail[0] == '/' && (tail[1] == 'C' || tail[1] == 'c');
        pc::dos::KeySource* keys = box && !once ? box->keys() : nullptr;
        pc::dos::ProgramRunner runner = dos_program_runner();
        if (keys) {
            // At the prompt each program gives the screen back when it ends, not the box.
            runner = [inner = std::move(runner)](std::string const& path, std::span<std::uint8_t const> image,
                         std::vector<std::string> const& argv, pc::dos::DosPrint const& print) {
                auto result = inner(path, image, argv, print);
                if (result.kind == pc::dos::LaunchKind::Ran)
                    reset_display_mode();
                return result;
            };
        }
        int status;
        {
            pc::dos::CommandInterpreter shell(
                *d, env, d->current_process(), std::move(runner), [&box](std::string_view line) {
                    session_events().dos_line(line);
                    if (box)
                        box->line(line);
                });
            if (keys) {
                // Without /C COMMAND.COM stays at its prompt until EXIT; /K runs its line first.
                if (tail.size() >= 2 && tail[0] == '/' && (tail[1] == 'K' || tail[1] == 'k'))
                    status = shell.run_line(tail.substr(2));
                status = shell.run_interactive(*keys);
            } else {
                status = shell.run_command_switch(tail);
            }
        }
        box.reset();
        reset_display_mode();
        return status;
    }

}

Module const& command_module()
{
    static Module const Command {
        .name = "COMMAND", .win_main = command_win_main, .dos_main = command_dos_main, .platform = true
    };
    return Command;
}

void set_dos_box_factory(DosBoxFactory factory) { g_dos_box_factory = std::move(factory); }

pc::dos::ProgramRunner dos_program_runner()
{
    return [](std::string const&, std::span<std::uint8_t const> image, std::vector<std::string> const& argv,
               pc::dos::DosPrint const& print) -> pc::dos::LaunchResult {
        auto name = read_module_stub(image);
        if (!name)
            return { pc::dos::LaunchKind::NotExecutable, 1 };
        if (*name == "WIN")
            return { pc::dos::LaunchKind::StartsWindows, 0 };
        Module const* module = find_module(name->c_str());
        if (!module || !module->dos_main) {
            print(NeedsWindows);
            return { pc::dos::LaunchKind::Ran, 1 };
        }
        std::vector<std::string> words = argv;
        std::vector<char*> pointers;
        for (auto& w : words)
            pointers.push_back(w.data());
        pointers.push_back(nullptr);
        DOSOUTPUT output { [](void* context, char const* text) {
                              (*static_cast<pc::dos::DosPrint const*>(context))(text);
                          },
            const_cast<pc::dos::DosPrint*>(&print) };
        int code = module->dos_main(static_cast<int>(words.size()), pointers.data(), &output);
        return { pc::dos::LaunchKind::Ran, code };
    };
}

}
