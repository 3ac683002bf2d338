// The DOS of one machine directory: drive C: over its C/ folder, the floppy library under
// floppies/ (a folder ID/ with a one-line UTF-8 label in .label, or a FAT12 image ID.img
// labelled by ID.label or else by its volume label), and which disk is in A: and B:
// (state.ini [drives] a=ID, b=ID; empty for no disk).
#pragma once

#include "pc/dos/dos_system.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pc {
class MachineDir;
}

namespace pc::dos {

struct Floppy {
    std::string id;
    std::string label;
    bool image = false; // floppies/ID.img rather than a folder
};

// Every floppy folder and image, sorted by id (a folder hides an image of the same id).
std::vector<Floppy> list_floppies(std::filesystem::path const& library);
// The label of a floppy folder (first line of .label, line end removed), empty when none.
std::string floppy_label(std::filesystem::path const& folder);
// The floppy whose id, or else whose label, is the text (ignoring ASCII case); nullopt
// when nothing matches.
std::optional<Floppy> find_floppy(std::filesystem::path const& library, std::string_view id_or_label);

// Builds the drives of a machine directory with their capacities and inserted disks.
std::unique_ptr<DosSystem> make_dos(MachineDir& dir);
// Puts a floppy into drive 'A' or 'B' of both the running DOS (when given) and state.ini.
// False with a message when the drive or the floppy does not exist.
bool insert_floppy(
    MachineDir& dir, DosSystem* dos, char drive, std::string_view id_or_label, std::string& error);
bool eject_floppy(MachineDir& dir, DosSystem* dos, char drive, std::string& error);
// The disk recorded in state.ini for a drive; empty for none.
std::string inserted_floppy(MachineDir& dir, char drive);

// Where the working copy of an image disk lives while a command uses it.
std::filesystem::path image_work_folder(std::filesystem::path const& library, std::string const& id);
// Writes what the command changed on image disks back into their images. Without this call
// (a command run with --no-save) the images stay as they were. False with the messages of
// the disks that could not be written; the others are written all the same.
bool commit_floppy_images(DosSystem& dos, std::string& error);

}
