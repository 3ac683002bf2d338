// A FAT12 floppy volume as DOS reads one from its sectors: the BPB, the FAT, the directory
// tree with its attributes and times, and the volume label. Reading tolerates damage the way
// DOS does (it reads what the chains allow and notes where reading would fail); writing
// lays out a fresh, consistent volume. FAT16/32, long names and boot code are left out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pc::dos::fat {

constexpr std::uint32_t MinImageBytes = 160 * 1024;
constexpr std::uint32_t MaxImageBytes = 2880 * 1024;

struct Geometry {
    std::uint16_t bytes_per_sector = 512;
    std::uint8_t sectors_per_cluster = 1;
    std::uint16_t reserved_sectors = 1;
    std::uint8_t fat_count = 2;
    std::uint16_t root_entries = 224;
    std::uint32_t total_sectors = 2880;
    std::uint8_t media = 0xF0;
    std::uint16_t sectors_per_fat = 9;
    std::uint16_t sectors_per_track = 18;
    std::uint16_t heads = 2;

    std::uint32_t cluster_bytes() const { return std::uint32_t { sectors_per_cluster } * bytes_per_sector; }
    std::uint32_t root_sector() const { return reserved_sectors + std::uint32_t { fat_count } * sectors_per_fat; }
    std::uint32_t root_sectors() const
    {
        return (std::uint32_t { root_entries } * 32 + bytes_per_sector - 1) / bytes_per_sector;
    }
    std::uint32_t data_sector() const { return root_sector() + root_sectors(); }
    // Data clusters, numbered from 2.
    std::uint32_t cluster_count() const
    {
        return total_sectors > data_sector() ? (total_sectors - data_sector()) / sectors_per_cluster : 0;
    }
    std::uint32_t image_bytes() const { return total_sectors * bytes_per_sector; }
};

// The formats DOS's FORMAT writes, by size in KB: 160, 180, 320, 360, 720, 1200, 1440, 2880.
std::optional<Geometry> standard_geometry(unsigned kb);
// "1.44M", "720K", "1440", "360k" to a size in KB of a standard format; nullopt otherwise.
std::optional<unsigned> parse_size(std::string_view text);

// The geometry of an image: from the boot sector's BPB, checked against the image's size; a
// disk of the first DOS formats without a BPB is recognised by its size and the FAT's media
// byte. nullopt with the reason when DOS could not read the disk at all.
std::optional<Geometry> read_geometry(std::span<std::uint8_t const> image, std::string& why);

struct Node {
    std::string name; // upper-case 8.3 ("README.TXT"); bytes as stored, no code-page change
    std::uint8_t attributes = 0; // directory bit included for directories
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint32_t size = 0; // as the directory entry gives it
    std::string data; // the file's bytes; zeros where they cannot be read
    // The first byte a read cannot reach (a chain that leaves the disk or ends early):
    // DOS reports "Sector not found" there.
    std::optional<std::uint32_t> unreadable_from;
    std::vector<Node> children;

    bool directory() const { return (attributes & 0x10) != 0; }
};

struct Volume {
    Geometry geometry;
    std::string label; // trailing blanks removed; empty for none
    std::vector<Node> root; // in directory order
    // The boot sector as found (its boot code and serial number are kept on rewrite).
    std::vector<std::uint8_t> boot;
    // What a check would complain about (loops, cross-links, chains leaving the disk,
    // names DOS cannot hold): the first problem found, empty for a clean volume. A volume
    // with problems is never written back.
    std::string damage;
};

// Reads a whole volume; nullopt with the reason when the BPB is unusable ("General
// failure" to DOS). Never loops: every chain and the directory depth are bounded.
std::optional<Volume> read_volume(std::span<std::uint8_t const> image, std::string& why);

// Lays the volume out on a fresh image of its geometry: the FATs, the root directory with the
// label first, then each directory and file in contiguous clusters. False with the reason
// when it does not fit (clusters or root entries).
bool write_volume(Volume const& volume, std::vector<std::uint8_t>& image, std::string& why);

// The text as a volume label: upper-case, characters a label may not hold replaced by '_',
// cut to 11 characters.
std::string label_from_text(std::string_view text);

}
