// disk list, insert, eject, import and export: the floppy library of a machine, the disks
// in its drives A: and B: (kept in state.ini), and FAT12 image files going in and out.
#include "app/command.h"
#include "pc/dos/dos_env.h"
#include "pc/dos/dos_name.h"
#include "pc/dos/fat_volume.h"
#include "pc/dos/floppy_image.h"
#include "pc/file_io.h"
#include "pc/machine_dir.h"

#include <cctype>
#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace app {

namespace {

// Succeeds only for exactly two characters, a letter A or B in either case and a colon. On failure
// drive keeps its value, so a caller can preset a default and pass it in.
bool drive_word(std::string const& w, char& drive)
{
    if (w.size() == 2 && w[1] == ':' && (w[0] == 'A' || w[0] == 'a' || w[0] == 'B' || w[0] == 'b')) {
        // Clearing bit 0x20 upper-cases an ASCII letter: 'b' (0x62) becomes 'B' (0x42), and 'A'
        // stays as it is. This holds only because the test above has let nothing but letters
        // through.
        drive = static_cast<char>(w[0] & ~0x20);
        return true;
    }
    return false;
}

// Insert and eject end here, and the result is the command's exit status, so a drive change that
// could not be stored is reported as ExitMachine.
int save_state(pc::MachineDir& dir)
{
    std::string error;
    if (!dir.state().save((dir.root() / "state.ini").string(), &error)) {
        std::fprintf(stderr, "q472 disk: %s\n", error.c_str());
        return ExitMachine;
    }
    return ExitOk;
}

int disk_list(pc::MachineDir& dir)
{
    std::string in_a = pc::dos::inserted_floppy(dir, 'A');
    std::string in_b = pc::dos::inserted_floppy(dir, 'B');
    for (auto const& f : pc::dos::list_floppies(dir.floppies())) {
        // A: is compared first, so a disk whose id is recorded for both drives is shown with A:
        // alone.
        char const* drive = f.id == in_a ? "A:" : f.id == in_b ? "B:" : "-";
        std::printf("%s\t%s\t%s\n", f.id.c_str(), f.label.c_str(), drive);
    }
    return ExitOk;
}

// Serves both the host file given to import and the library's own image on export. On nullopt,
// error starts with the path.
std::optional<std::vector<std::uint8_t>> read_image_file(fs::path const& p, std::string& error)
{
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) {
        error = p.string() + ": no such image file";
        return std::nullopt;
    }
    // The size is checked before anything is read, so a file outside the limits is refused without
    // being loaded into memory. Both limits are themselves allowed.
    auto size = fs::file_size(p, ec);
    if (ec || size < pc::dos::fat::MinImageBytes || size > pc::dos::fat::MaxImageBytes) {
        error = p.string() + ": " + std::to_string(size) + " bytes is no floppy image of 160K to 2.88M";
        return std::nullopt;
    }
    std::ifstream in(p, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has the fail state without end of file, which tells it apart
    // from one that was read through.
    if (!in.eof() && !in) {
        error = p.string() + ": cannot be read";
        return std::nullopt;
    }
    return bytes;
}

// Writes through a temporary file beside the target, so a failure leaves no half file.
bool write_whole(fs::path const& target, std::span<std::uint8_t const> bytes, std::string& error)
{
    return pc::write_file_atomically(
        target, std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()), error);
}

// The id becomes a file name in the library, as id.img and id.label. The character set therefore
// leaves out path separators and spaces, and barring a leading dot excludes "." and ".." as well.
// The explicit ranges keep the answer independent of the locale.
bool valid_id(std::string const& id)
{
    if (id.empty() || id[0] == '.' || id.size() > 64)
        return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
                || c == '.'))
            return false;
    return true;
}

int disk_import(Context& ctx, pc::MachineDir& dir, fs::path const& file)
{
    std::string error;
    auto bytes = read_image_file(file, error);
    if (!bytes) {
        std::fprintf(stderr, "q472 disk: %s\n", error.c_str());
        return ExitFailure;
    }
    // Without --id the file name less its extension is used: games.img gives "games". A name such
    // as "my disk.img" gives "my disk", which fails on the space and needs --id.
    std::string id = ctx.value("id").value_or(file.stem().string());
    if (!valid_id(id)) {
        std::fprintf(stderr, "q472 disk: '%s' is no disk id; give one of letters, digits, '-', '_' and '.' with --id\n",
            id.c_str());
        return ExitUsage;
    }
    // An id already in the library is refused before anything is written, so an import does not
    // replace a disk that is listed under the same id.
    for (auto const& f : pc::dos::list_floppies(dir.floppies())) {
        if (f.id == id) {
            std::fprintf(stderr, "q472 disk: the library already has a disk '%s'; choose another with --id\n",
                id.c_str());
            return ExitFailure;
        }
    }
    std::string why;
    // Only the reason is wanted here; the volume itself is dropped. An image that is not readable
    // as FAT12 is still stored byte for byte, with a warning.
    if (!pc::dos::fat::read_volume(*bytes, why))
        std::fprintf(stderr, "q472 disk: warning: %s: %s; DOS will not be able to read it\n", file.string().c_str(),
            why.c_str());
    fs::path target = dir.floppies() / (id + ".img");
    // The label goes first: if it cannot be written, the function returns before any image has
    // been added.
    if (auto label = ctx.value("label")) {
        std::string line = *label + "\n";
        if (!write_whole(dir.floppies() / (id + ".label"),
                std::span(reinterpret_cast<std::uint8_t const*>(line.data()), line.size()), error)) {
            std::fprintf(stderr, "q472 disk: %s\n", error.c_str());
            return ExitMachine;
        }
    }
    if (!write_whole(target, *bytes, error)) {
        std::fprintf(stderr, "q472 disk: %s\n", error.c_str());
        return ExitMachine;
    }
    return ExitOk;
}

// There are two sources. A disk held as an image goes out unchanged unless --size asks for another
// capacity, while a disk held as a folder is laid out as a new volume each time. A bad --size is
// refused before the library is searched.
int disk_export(Context& ctx, pc::MachineDir& dir, std::string const& which, fs::path const& file)
{
    namespace fat = pc::dos::fat;
    std::optional<unsigned> kb;
    if (auto v = ctx.value("size")) {
        kb = fat::parse_size(*v);
        if (!kb) {
            std::fprintf(stderr, "q472 disk: --size %s: allowed 160K, 180K, 320K, 360K, 720K, 1.2M, 1.44M, 2.88M\n",
                v->c_str());
            return ExitUsage;
        }
    }
    auto f = pc::dos::find_floppy(dir.floppies(), which);
    if (!f) {
        std::fprintf(stderr, "q472 disk: no floppy with the id or label '%s'; 'disk list' shows them\n", which.c_str());
        return ExitFailure;
    }
    std::string error;
    std::vector<std::uint8_t> bytes;
    if (f->image) {
        auto image = read_image_file(dir.floppies() / (f->id + ".img"), error);
        if (!image) {
            std::fprintf(stderr, "q472 disk: %s\n", error.c_str());
            return ExitFailure;
        }
        bytes = std::move(*image);
        std::string why;
        auto volume = fat::read_volume(bytes, why);
        // Without --size, or when the size already matches (1440 means 1440 * 1024 = 1474560
        // bytes), the bytes read above go out untouched, even from a damaged disk. An unreadable
        // volume has no geometry to compare, so any --size sends it to the refusal below.
        if (kb && (!volume || volume->geometry.image_bytes() != *kb * 1024)) {
            // A new size needs a new layout, which a damaged disk cannot be trusted to give.
            if (!volume || !volume->damage.empty()) {
                std::fprintf(stderr, "q472 disk: %s: %s; it can only be exported as it is, without --size\n",
                    f->id.c_str(), volume ? volume->damage.c_str() : why.c_str());
                return ExitFailure;
            }
            // The dereference relies on each size that parse_size accepts having a standard
            // geometry; a size added there needs one too.
            volume->geometry = *fat::standard_geometry(*kb);
            // A FAT boot sector describes the layout it was made for, so the old one must not be
            // carried over to the new geometry.
            volume->boot.clear();
            if (!fat::write_volume(*volume, bytes, why)) {
                std::fprintf(stderr, "q472 disk: %s: %s at %uK\n", f->id.c_str(), why.c_str(), *kb);
                return ExitFailure;
            }
        }
    } else {
        // A folder has no capacity of its own, so 1440K is assumed when --size is absent. Files
        // that do not fit make write_volume fail, and the message then suggests a larger size.
        fat::Volume volume;
        volume.geometry = *fat::standard_geometry(kb.value_or(1440));
        volume.label = fat::label_from_text(f->label);
        volume.root = pc::dos::folder_tree(dir.floppies() / f->id);
        std::string why;
        if (!fat::write_volume(volume, bytes, why)) {
            std::fprintf(stderr, "q472 disk: %s: %s at %uK (a larger --size may hold them)\n", f->id.c_str(),
                why.c_str(), kb.value_or(1440));
            return ExitFailure;
        }
    }
    // The target is a host file and not part of the machine, so failure here is ExitFailure, where
    // import returns ExitMachine.
    if (!write_whole(file, bytes, error)) {
        std::fprintf(stderr, "q472 disk: %s\n", error.c_str());
        return ExitFailure;
    }
    return ExitOk;
}

// The words are checked for each verb before the machine is opened, so a mistyped command ends in
// a usage message without touching it. The second half then dispatches on the same verb.
int cmd_disk(Context& ctx)
{
    auto usage = [] {
        std::fprintf(
            stderr, "q472 disk: use 'disk list', 'disk insert ID|LABEL [A:|B:]', 'disk eject [A:|B:]', "
                    "'disk import FILE.img [--id ID] [--label TEXT]' or 'disk export ID|LABEL FILE.img [--size S]'\n");
        return ExitUsage;
    };
    if (ctx.args.empty())
        return usage();
    std::string const verb = ctx.args[0];
    std::vector<std::string> words(ctx.args.begin() + 1, ctx.args.end());
    // The default when no drive is named; drive_word overwrites it only when it recognises the
    // word.
    char drive = 'A';
    if (verb == "list") {
        if (!words.empty())
            return usage();
    } else if (verb == "eject") {
        // This test also stores the drive: with one word, drive_word sets it as a side effect of
        // the check.
        if (words.size() > 1 || (words.size() == 1 && !drive_word(words[0], drive)))
            return usage();
    } else if (verb == "import") {
        if (words.size() != 1)
            return usage();
    } else if (verb == "export") {
        // The last word is the file; the words before it are the disk's id or label.
        if (words.size() < 2)
            return usage();
    } else if (verb == "insert") {
        // A final A: or B: names the drive; the words before it are the disk's id or label.
        if (!words.empty() && drive_word(words.back(), drive))
            words.pop_back();
        else if (!words.empty() && words.back().size() == 2 && words.back()[1] == ':'
            && std::isalpha(static_cast<unsigned char>(words.back()[0]))) {
            // A last word like "C:" is taken as a mistaken drive and refused, not searched for as
            // part of a label.
            std::fprintf(stderr, "q472 disk insert: %s: only A: or B: take a floppy\n", words.back().c_str());
            return ExitFailure;
        }
        // Checked after the drive has been taken off, so "disk insert B:" ends up with no words
        // and gets the usage message too.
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
    if (verb == "import")
        return disk_import(ctx, *dir, words[0]);
    if (verb == "export") {
        // Joining all but the last word lets a label with spaces go unquoted: "export My Disk
        // out.img" looks for "My Disk" and writes out.img.
        std::string which;
        for (size_t i = 0; i + 1 < words.size(); ++i)
            which += (which.empty() ? "" : " ") + words[i];
        return disk_export(ctx, *dir, which, words.back());
    }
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
    // On failure the command returns before save_state, so state.ini is not rewritten.
    if (!pc::dos::insert_floppy(*dir, nullptr, drive, text, error)) {
        std::fprintf(stderr, "q472 disk: %s\n", error.c_str());
        return ExitFailure;
    }
    return save_state(*dir);
}

// The options marked true are those read through ctx.value, which carry a value after their name.
Registrar disk_registrar({ "disk",
    "list | insert ID|LABEL [A:|B:] | eject [A:|B:] | import FILE.img [--id ID] [--label TEXT] | export ID|LABEL "
    "FILE.img [--size S]",
    "list the floppies (ID, label, drive), change the disks in A: and B:, or copy FAT12 floppy images in and out",
    { { "id", true, "" }, { "label", true, "" }, { "size", true, "" } }, false, false, cmd_disk });

}

}
