// The dos command: one line at the DOS prompt. Until COMMAND.COM is there, the program is
// chosen by the file name of the first word (VQ472A.EXE or INSTALL.EXE, any drive and
// directory) and runs the DOS part of that executable.
#include "app/command.h"
#include "app/powered_machine.h"
#include "dospart/dos_output.h"
#include "pc/machine.h"
#include "pc/profile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace app {

namespace {

    void print_to_stdout(LPVOID, LPCSTR text) { std::fputs(text, stdout); }

    std::vector<std::string> split_words(std::string const& line)
    {
        std::vector<std::string> words;
        std::string word;
        for (char c : line) {
            if (c == ' ' || c == '\t') {
                if (!word.empty())
                    words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty())
            words.push_back(word);
        return words;
    }

    // The file name of a DOS path, upper-cased, with ".EXE" added when no extension is given,
    // as DOS finds VQ472A.EXE for "VQ472A".
    std::string program_name(std::string const& word)
    {
        size_t start = word.find_last_of("\\/:");
        std::string name = word.substr(start == std::string::npos ? 0 : start + 1);
        for (char& c : name)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        if (!name.empty() && name.find('.') == std::string::npos)
            name += ".EXE";
        return name;
    }

    int cmd_dos(Context& ctx)
    {
        std::string line = ctx.args.empty() ? std::string() : ctx.args[0];
        std::vector<std::string> words = split_words(line);
        if (words.empty())
            return ExitOk;
        std::string name = program_name(words[0]);
        int (*program)(int, char**, DOSOUTPUT const*) = nullptr;
        if (name == "VQ472A.EXE")
            program = Vq472aDosMain;
        else if (name == "INSTALL.EXE")
            program = InstallDosMain;

        PoweredMachine pm;
        if (int code = open_powered_machine(ctx, pm); code != ExitOk)
            return code;
        int errorlevel;
        if (!program) {
            std::printf("Bad command or file name\n");
            errorlevel = 1;
        } else {
            std::vector<char*> argv;
            for (auto& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            DOSOUTPUT output { print_to_stdout, nullptr };
            pc::MachineScope scope(*pm.machine);
            errorlevel = program(static_cast<int>(words.size()), argv.data(), &output);
        }
        std::fflush(stdout);
        if (int saved = save_powered_machine(pm); saved != ExitOk)
            return saved;
        return errorlevel;
    }

    Registrar dos_registrar({ "dos", "CMDLINE",
        "run a line at the DOS prompt; exit status is the program's errorlevel. VQ472A.EXE CR52 CR41 sets "
        "the refresh registers (0 written, 1 \"requires Microsoft Windows\": not two numbers, 2 \"Invalid "
        "display card.\"); INSTALL.EXE gives 1, or 2 on another card; \"Bad command or file name\" 1",
        {}, false, true, cmd_dos });

}

}
