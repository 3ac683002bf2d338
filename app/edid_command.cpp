// The edid command: gives the machine's monitor the EDID held in a host file. The monitor
// reads its EEPROM image at the next command; the power state is not touched.
#include "app/command.h"
#include "app/edid_file.h"
#include "pc/file_io.h"
#include "pc/ini.h"
#include "pc/machine_dir.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace app {

namespace {

constexpr char DefaultEdidName[] = "monitor.edid";

int cmd_edid(Context& ctx)
{
    bool const from_host = ctx.has_flag("from-host");
    if (from_host ? ctx.args.size() > 1 : ctx.args.size() != 1) {
        std::fprintf(stderr, from_host ? "q472 edid: --from-host takes at most one CONNECTOR\n"
                                       : "q472 edid: expected one EDID FILE, or --from-host [CONNECTOR]\n");
        return ExitUsage;
    }
    std::string error, warning;
    auto read = from_host ? read_host_edid(ctx.args.empty() ? "" : ctx.args[0], error)
                          : read_edid_file(ctx.args[0], error, warning);
    if (!read) {
        std::fprintf(stderr, "q472 edid: %s\n", error.c_str());
        return from_host ? ExitFailure : ExitUsage;
    }
    if (!warning.empty())
        std::fprintf(stderr, "q472 edid: warning: %s\n", warning.c_str());
    // Kept as given; the monitor's EEPROM takes its first 256 bytes.
    std::vector<char> const& bytes = *read;

    auto dir = ctx.open_machine();
    if (!dir)
        return ExitMachine;
    std::string name = dir->profile().monitor_edid;
    fs::path const machine_ini = dir->root() / "machine.ini";
    std::optional<pc::Ini> named_now;
    if (name.empty()) {
        // A monitor without DDC gets one: the EDID file is named in machine.ini from now on.
        name = DefaultEdidName;
        auto ini = pc::Ini::load(machine_ini.string(), &error);
        if (!ini) {
            std::fprintf(stderr, "q472 edid: %s\n", error.c_str());
            return ExitMachine;
        }
        ini->set("monitor", "edid", name);
        named_now = std::move(ini);
    }
    fs::path const rel(name);
    if (rel.has_parent_path() || !rel.has_filename() || rel.filename() == "." || rel.filename() == "..") {
        std::fprintf(stderr, "q472 edid: %s: [monitor] edid=%s is not valid; allowed: a file name in the machine "
                             "directory, or none\n",
            machine_ini.string().c_str(), name.c_str());
        return ExitMachine;
    }
    fs::path const target = dir->root() / rel;
    if (!pc::write_file_atomically(target, std::string_view(bytes.data(), bytes.size()), error)) {
        std::fprintf(stderr, "q472 edid: %s\n", error.c_str());
        return ExitMachine;
    }
    // machine.ini names the file only once it is there.
    if (named_now && !named_now->save(machine_ini.string(), &error)) {
        std::fprintf(stderr, "q472 edid: %s\n", error.c_str());
        return ExitMachine;
    }
    return ExitOk;
}

Registrar edid_registrar({ "edid", "FILE | --from-host [CONNECTOR]",
    "copy FILE, or the EDID of a monitor connected to this computer, into the machine as its monitor's EDID",
    { { "from-host", false, "" } }, false, false, cmd_edid });

}

}
