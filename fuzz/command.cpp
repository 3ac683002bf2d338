// COMMAND.COM over drives that hold links leading out of them: the input is a batch file run
// with two arguments, and its first lines are also typed at the prompt and given as /C.
// Invariants: no crash, hang or leak; output stays bounded; nothing outside the drives is
// read (its bytes never show up in the output or inside a drive), written, made or removed.
#include "fuzz/hostile_drives.h"
#include "pc/dos/command.h"

namespace {

// A copy chain that doubles a file on every line stops at these sizes.
constexpr std::uint64_t DriveCBytes = 256 * 1024;
constexpr std::uint64_t FloppyBytes = 64 * 1024;
constexpr std::size_t OutputLimit = 96u << 20;

fuzz::HostileDrives& drives()
{
    static fuzz::HostileDrives d("command");
    return d;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto& d = drives();
    d.reset();
    d.dos.drive('C')->set_capacity(DriveCBytes);
    d.dos.drive('A')->set_capacity(FloppyBytes);
    std::string_view input = fuzz::as_text(data, size);
    // An input that spells the outside file's bytes itself proves nothing by showing them.
    bool spelled = input.find(fuzz::OutsideMarker) != std::string_view::npos;
    fuzz::write_file(d.root() / "C" / "FUZZ.BAT", input);

    pc::dos::DosScope scope(d.dos);
    auto env = pc::dos::DosEnvironment::at_power_on("SHELL=C:\\COMMAND.COM /P\r\n");
    pc::dos::EnvironmentScope env_scope(env);
    std::size_t printed = 0;
    auto sink = [&](std::string_view line) {
        printed += line.size() + 1;
        FUZZ_CHECK(printed < OutputLimit, "the output grew without bound");
        FUZZ_CHECK(spelled || line.find(fuzz::OutsideMarker) == std::string_view::npos,
            "a file outside the drive was shown: " + std::string(line));
    };
    auto runner = [&](std::string const& path, std::span<std::uint8_t const> image,
                      std::vector<std::string> const& argv, pc::dos::DosPrint const& print) {
        FUZZ_CHECK(!argv.empty() && argv[0] == path, "a program's argv[0] is not its path");
        std::string line;
        for (auto const& a : argv)
            line += a + " ";
        print(line + "\r\n");
        return pc::dos::LaunchResult { pc::dos::LaunchKind::Ran, static_cast<int>(image.size() % 3) };
    };
    {
        pc::dos::CommandInterpreter shell(d.dos, env, pc::dos::DosProcess {}, runner, sink);
        shell.run_batch("C:\\FUZZ.BAT", { "ONE", "A:\\*.*" });
    }
    auto lines = fuzz::split_lines(input, 8);
    {
        pc::dos::CommandInterpreter shell(d.dos, env, pc::dos::DosProcess {}, runner, sink);
        for (auto const& line : lines)
            shell.run_line(line);
        (void)shell.prompt();
    }
    if (!lines.empty()) {
        pc::dos::CommandInterpreter shell(d.dos, env, pc::dos::DosProcess {}, runner, sink);
        shell.run_command_switch("/C " + lines[0]);
    }
    d.check(!spelled);
    return 0;
}
