// A floppy image disk in use: its volume is unpacked into a working folder that a folder
// drive serves, and the folder is packed back into a new image that replaces the old one
// only when the command commits. A damaged image is served read-only and never rewritten.
#pragma once

#include "pc/dos/drive.h"
#include "pc/dos/fat_volume.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pc::dos {

// A folder drive's files as a volume's tree (names, attributes, times and bytes).
std::vector<fat::Node> folder_tree(std::filesystem::path const& folder);

class ImageDisk {
public:
    // Reads image and unpacks it into work (made afresh; it should be a dot-named folder
    // beside the image so that it stays inside the machine and out of the library).
    // An image whose boot sector DOS cannot use still opens, as a disk that fails every
    // access; false only when the host cannot read the file or make the folder.
    static std::unique_ptr<ImageDisk> open(
        std::filesystem::path const& image, std::filesystem::path const& work, std::string& why);
    ~ImageDisk();
    ImageDisk(ImageDisk const&) = delete;
    ImageDisk& operator=(ImageDisk const&) = delete;

    // Puts the disk into a drive with its label, its damage and its write protection.
    void mount(Drive& drive, std::string const& id) const;
    // Writes the changes made through the working folder into the image (a new file renamed
    // over it). Nothing is written when nothing changed. False with the reason when the
    // files no longer fit the disk or the host write fails; the old image then stays.
    bool commit(std::string& why);

    bool damaged() const { return !m_volume || !m_volume->damage.empty(); }
    // The first problem found, or why the disk cannot be read at all.
    std::string const& damage() const { return m_damage; }

private:
    ImageDisk() = default;

    std::filesystem::path m_image;
    std::filesystem::path m_work;
    std::optional<fat::Volume> m_volume;
    std::string m_damage;
    std::map<std::string, std::uint64_t> m_unreadable;
    // Host time stamps given at unpacking: a file that still has its own keeps the exact
    // DOS time of the image.
    std::map<std::string, std::filesystem::file_time_type> m_stamps;
};

}
