// The PC's life cycle around DOS: an off machine is powered on when it is opened, runs
// AUTOEXEC.BAT through COMMAND.COM with the runner it is given and stops at the line that
// starts Windows; a machine that was left on is opened as it is.
#include "pc/dos/powered_machine.h"

#include "dos_fixture.h"

#include <string>
#include <vector>

using namespace pc::dos;
using pc::dos::testing::TempDos;

namespace {

// "PRINT text" prints its text and its arguments; "WIN" is Windows' starter.
struct Started {
    std::vector<std::string> programs;
    std::vector<std::string> lines;

    StartUp start_up()
    {
        return { [this](std::string const& path, std::span<std::uint8_t const> image,
                     std::vector<std::string> const& argv, DosPrint const& print) -> LaunchResult {
                    programs.push_back(path);
                    std::string text(image.begin(), image.end());
                    if (text == "WIN")
                        return { LaunchKind::StartsWindows, 0 };
                    if (!text.starts_with("PRINT "))
                        return { LaunchKind::NotExecutable, 0 };
                    std::string line = text.substr(6);
                    for (size_t i = 1; i < argv.size(); ++i)
                        line += " " + argv[i];
                    print(line + "\n");
                    return { LaunchKind::Ran, 0 };
                },
            [this](std::string_view line) { lines.emplace_back(line); } };
    }
};

class PowerOn : public ::testing::Test {
protected:
    PowerOn()
    {
        std::string error;
        EXPECT_TRUE(pc::MachineDir::create(root(), {}, {}, error)) << error;
        t.put("machine/C/TOOLS/HELLO.EXE", "PRINT hello");
        t.put("machine/C/WINDOWS/WIN.COM", "WIN");
        t.put("machine/C/AUTOEXEC.BAT",
            "@ECHO OFF\r\nPATH C:\\TOOLS;C:\\WINDOWS\r\nHELLO from autoexec\r\nWIN /3\r\nHELLO after "
            "windows\r\n");
    }

    std::filesystem::path root() const { return t.root() / "machine"; }

    bool open(PoweredMachine& pm, Started& started)
    {
        std::string error;
        auto dir = pc::MachineDir::open(root(), error);
        EXPECT_TRUE(dir.has_value()) << error;
        bool opened = dir
            && open_powered_machine(
                std::make_unique<pc::MachineDir>(std::move(*dir)), started.start_up(), pm, error);
        EXPECT_TRUE(opened) << error;
        return opened;
    }

    TempDos t;
};

TEST_F(PowerOn, AnOffMachineRunsAutoexecUpToTheWindowsLine)
{
    Started started;
    PoweredMachine pm;
    ASSERT_TRUE(open(pm, started));
    EXPECT_TRUE(pm.powered_on_now);
    EXPECT_TRUE(pm.machine->is_on());
    EXPECT_EQ(
        started.programs, (std::vector<std::string> { "C:\\TOOLS\\HELLO.EXE", "C:\\WINDOWS\\WIN.COM" }));
    EXPECT_EQ(started.lines, std::vector<std::string> { "hello from autoexec" });
    EXPECT_TRUE(pm.windows_line);
    EXPECT_EQ(pm.windows_arguments, "/3");
    EXPECT_EQ(pm.environment.get("PATH"), "C:\\TOOLS;C:\\WINDOWS");
}

TEST_F(PowerOn, AMachineLeftOnIsOpenedWithoutAutoexecAndKeepsItsEnvironment)
{
    {
        Started started;
        PoweredMachine pm;
        ASSERT_TRUE(open(pm, started));
        auto saved = save_machine(pm);
        ASSERT_TRUE(saved.images_saved && saved.state_saved) << ::testing::PrintToString(saved.errors);
    }
    Started started;
    PoweredMachine pm;
    ASSERT_TRUE(open(pm, started));
    EXPECT_FALSE(pm.powered_on_now);
    EXPECT_TRUE(pm.machine->is_on());
    EXPECT_TRUE(started.programs.empty());
    EXPECT_FALSE(pm.windows_line);
    EXPECT_EQ(pm.environment.get("PATH"), "C:\\TOOLS;C:\\WINDOWS");

    // A reboot power-cycles it: AUTOEXEC.BAT runs again and hands over to Windows again.
    power_on(pm, started.start_up());
    EXPECT_TRUE(pm.windows_line);
    EXPECT_EQ(started.lines, std::vector<std::string> { "hello from autoexec" });
}

}
