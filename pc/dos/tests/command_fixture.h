// COMMAND.COM over a temporary drive C, with a few small programs told apart by the text
// of their files: "PRINT text" prints its arguments after the text, "EXIT n" ends with n,
// "WIN" is Windows' starter, "CWD" prints its current directory; anything else is not a
// program.
#pragma once

#include "dos_fixture.h"
#include "pc/dos/command.h"
#include "pc/ini.h"

#include <string>
#include <vector>

namespace pc::dos::testing {

inline LaunchResult run_test_program(DosSystem& dos, std::span<std::uint8_t const> image,
    std::vector<std::string> const& argv, DosPrint const& print)
{
    std::string text(image.begin(), image.end());
    if (text.starts_with("PRINT")) {
        std::string line = text.substr(6);
        for (size_t i = 1; i < argv.size(); ++i)
            line += (i > 1 ? "," : " ") + argv[i];
        print(line + "\n");
        return { LaunchKind::Ran, 0 };
    }
    if (text.starts_with("EXIT "))
        return { LaunchKind::Ran, std::stoi(text.substr(5)) };
    if (text == "WIN")
        return { LaunchKind::StartsWindows, 0 };
    if (text == "CWD") {
        std::string dir;
        dos.current_directory(0, dir);
        print(dir + "\n");
        dos.change_directory("\\");
        return { LaunchKind::Ran, 0 };
    }
    return { LaunchKind::NotExecutable, 0 };
}

class CommandTest : public ::testing::Test {
protected:
    CommandTest()
        : shell(
            t.dos, env, DosProcess {},
            [this](std::string const&, std::span<std::uint8_t const> image,
                std::vector<std::string> const& argv,
                DosPrint const& print) { return run_test_program(t.dos, image, argv, print); },
            [this](std::string_view line) { out.emplace_back(line); })
    {
    }

    // Runs a line and gives what it printed, lines joined by '|'.
    std::string run(std::string const& line, int* status = nullptr)
    {
        out.clear();
        int s = shell.run_line(line);
        if (status)
            *status = s;
        std::string joined;
        for (size_t i = 0; i < out.size(); ++i)
            joined += (i ? "|" : "") + out[i];
        return joined;
    }

    TempDos t;
    DosEnvironment env;
    std::vector<std::string> out;
    CommandInterpreter shell;
};

}
