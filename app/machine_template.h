// The last steps of making a machine from the built-in template, after the template's C/
// and floppies/ folders have been copied in: the Windows edition's files, generated
// executables, compressed distribution files, the monitor's EDID and the disk in A:.
#pragma once

#include "pc/profile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

// The hardware of a new machine before its options: drive C is a 200 MB disk of the period,
// so that DOS reports its free space as the PC's own, not the host's.
inline pc::Profile new_machine_profile()
{
    pc::Profile p;
    p.drive_c_kb = 200 * 1024;
    return p;
}

// The floppy that a new machine has in drive A:.
inline constexpr std::string_view UtilityDiskId = "utility";

// Completes the machine in ROOT for PROFILE from the template in TEMPLATE_DIR (the folder
// that holds C/, floppies/ and editions/). False with a message naming the file at fault.
bool finish_template(std::filesystem::path const& root, pc::Profile const& profile,
    std::filesystem::path const& template_dir, std::string& error);
// The same with the built-in template (template_root()).
bool finish_template(std::filesystem::path const& root, pc::Profile const& profile, std::string& error);

// Merges INI text OVERLAY into BASE: a key of the overlay replaces the first entry of that
// key in the base's first section of that name, other keys are added at the end of their
// section, other sections at the end of the text. Comments and line ends of the base stay.
std::string merge_ini_text(std::string_view base, std::string_view overlay);

}
