// machine.ini, state.ini and cmos.bin of any content (three parts of the input), opened as a
// machine directory whose floppy library holds a link leading out of it. Invariants: no crash;
// a refusal names the file; the INI reader is stable (what it writes reads back the same); an
// accepted profile survives its own writing; the drives stay inside the directory; saving
// and opening again gives the same profile and state; nothing outside is touched.
#include "fuzz/fuzz_support.h"
#include "pc/dos/dos_env.h"
#include "pc/machine_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char Marker[] = "OUTSIDE-THE-MACHINE-51c0";

fuzz::Scratch& scratch()
{
    static fuzz::Scratch s("machine-files");
    return s;
}

bool inside(fs::path const& dir, fs::path const& p)
{
    std::error_code ec;
    auto root = fs::canonical(dir, ec);
    auto at = fs::canonical(p, ec);
    return !ec && at.native().starts_with(root.native() + "/");
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto parts = fuzz::split_parts(fuzz::as_text(data, size), 3);
    std::string const& machine_ini = parts[0];
    std::string const& state_ini = parts[1];

    // The reader is stable: its own output reads back as the same text.
    std::string once = pc::Ini::parse(machine_ini).to_string();
    FUZZ_CHECK(pc::Ini::parse(once).to_string() == once, "machine.ini does not read back as it was written");
    std::string state_once = pc::Ini::parse(state_ini).to_string();
    FUZZ_CHECK(pc::Ini::parse(state_once).to_string() == state_once, "state.ini does not read back as it was written");

    fs::path root = scratch().root();
    std::error_code ec;
    fs::remove_all(root / "pc", ec);
    fs::remove_all(root / "outside", ec);
    fs::create_directories(root / "outside");
    fuzz::write_file(root / "outside" / "SECRET", Marker);
    fs::path dir = root / "pc";
    fs::create_directories(dir / "C" / "WINDOWS");
    fs::create_directories(dir / "floppies" / "utility");
    fuzz::write_file(dir / "floppies" / "utility" / ".label", "Utility disk\n");
    fs::create_directory_symlink("../../outside", dir / "floppies" / "escape", ec);
    fuzz::write_file(dir / "machine.ini", machine_ini);
    fuzz::write_file(dir / "state.ini", state_ini);
    if (!parts[2].empty())
        fuzz::write_file(dir / "cmos.bin", parts[2]);
    std::string edid(128, '\0');
    fuzz::write_file(dir / "monitor.edid", edid);

    std::string error;
    auto opened = pc::MachineDir::open(dir, error);
    if (!opened) {
        FUZZ_CHECK(!error.empty() && error.find("machine.ini") != std::string::npos,
            "a refused machine.ini gives no message naming it: " + error);
    } else {
        auto& m = *opened;
        std::string again_error;
        pc::Ini written = m.profile().to_ini();
        pc::Profile back = pc::Profile::from_ini(written, again_error);
        FUZZ_CHECK(again_error.empty(), "a profile rejects its own machine.ini: " + again_error);
        FUZZ_CHECK(back.to_ini().to_string() == written.to_string(), "a profile changes when written and read");

        auto dos = pc::dos::make_dos(m);
        for (char letter : { 'A', 'B' }) {
            auto* drive = dos->drive(letter);
            if (drive->has_disk())
                FUZZ_CHECK(inside(m.floppies(), drive->root()),
                    std::string("drive ") + letter + ": is a folder outside the floppy library");
        }
        auto machine = m.make_machine(error);
        if (machine) {
            machine->power_on();
            std::string save_error;
            FUZZ_CHECK(m.save(*machine, save_error), "saving the machine failed: " + save_error);
            auto reopened = pc::MachineDir::open(dir, error);
            FUZZ_CHECK(reopened.has_value(), "a saved machine does not open again: " + error);
            FUZZ_CHECK(reopened->profile().to_ini().to_string() == written.to_string(), "the profile changed on saving");
            FUZZ_CHECK(reopened->state().to_string() == m.state().to_string(), "state.ini does not read back as saved");
        }
    }
    FUZZ_CHECK(fuzz::read_file(root / "outside" / "SECRET") == Marker, "a file outside the machine was written");
    size_t count = 0;
    for (auto const& e : fs::directory_iterator(root / "outside")) {
        (void)e;
        ++count;
    }
    FUZZ_CHECK(count == 1, "a file outside the machine was made");
    return 0;
}
