// disk list, disk insert and disk eject: the floppy library of a machine and the disks in
// its drives A: and B:, kept in state.ini.
#include "app/command.h"
#include "pc/dos/dos_env.h"
#include "pc/machine_dir.h"

#include <cstdio>

namespace app {

namespace {

bool drive_word(std::string const& w, char& drive)
{
    if (w.size() == 2 && w[1] == ':' && (w[0] == 'A' || w[0] == 'a' || w[0] == 'B' || w[0] == 'b')) {
        drive = static_cast<char>(w[0] & ~0x20);
        return true;
    }
    return false;
}

int save_state(pc::MachineDir& dir)
{
    if (!dir.state().save((dir.root() / "state.ini").string())) {
        std::fprintf(
            stderr, "q472 disk: %s: cannot be written\n", (dir.root() / "state.ini").string().c_str());
        return ExitMachine;
    }
    return ExitOk;
}

int disk_list(pc::MachineDir& dir)
{
    std::string in_a = pc::dos::inserted_floppy(dir, 'A');
    std::string in_b = pc::dos::inserted_floppy(dir, 'B');
    for (auto const& f : pc::dos::list_floppies(dir.floppies())) {
        char const* drive = f.id == in_a ? "A:" : f.id == in_b ? "B:" : "-";
        std::printf("%s\t%s\t%s\n", f.id.c_str(), f.label.c_str(), drive);
    }
    return ExitOk;
}

int cmd_disk(Context& ctx)
{
    auto usage = [] {
        std::fprintf(
            stderr, "q472 disk: use 'disk list', 'disk insert ID|LABEL [A:|B:]' or 'disk eject [A:|B:]'\n");
        return ExitUsage;
    };
    if (ctx.args.empty())
        return usage();
    std::string const verb = ctx.args[0];
    std::vector<std::string> words(ctx.args.begin() + 1, ctx.args.end());
    char drive = 'A';
    if (verb == "list") {
        if (!words.empty())
            return usage();
    } else if (verb == "eject") {
        if (words.size() > 1 || (words.size() == 1 && !drive_word(words[0], drive)))
            return usage();
    } else if (verb == "insert") {
        // A final A: or B: names the drive; the words before it are the disk's id or label.
        if (!words.empty() && drive_word(words.back(), drive))
            words.pop_back();
        if (words.empty())
            return usage();
    } else {
        return usage();
    }
    auto dir = ctx.open_machine();
    if (!dir)
        return ExitMachine;
    if (verb == "list")
        return disk_list(*dir);
    std::string error;
    if (verb == "eject") {
        if (!pc::dos::eject_floppy(*dir, nullptr, drive, error)) {
            std::fprintf(stderr, "q472 disk: %s\n", error.c_str());
            return ExitUsage;
        }
        return save_state(*dir);
    }
    std::string text;
    for (auto const& w : words)
        text += (text.empty() ? "" : " ") + w;
    if (!pc::dos::insert_floppy(*dir, nullptr, drive, text, error)) {
        std::fprintf(stderr, "q472 disk: %s\n", error.c_str());
        return ExitFailure;
    }
    return save_state(*dir);
}

Registrar disk_registrar({ "disk", "list | insert ID|LABEL [A:|B:] | eject [A:|B:]",
    "list the floppies (ID, label, drive) or change the disks in A: and B:", {}, false, false, cmd_disk });

}

}
