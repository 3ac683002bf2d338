// Whole-file reads and writes for the files the tool keeps and takes from the host.
// A write never goes through an existing name or a symbolic link and never leaves half a
// file: the bytes go to a new file made beside the target, are flushed and synced, and
// only then take the target's name. A read takes regular files only, to their end, up to
// a cap, so that a FIFO, a device or an endless file neither hangs nor fills memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// Replaces `target` with `bytes`. False with a message naming the target when any step
// fails; the old file (or none) is left then, and no temporary file remains.
bool write_file_atomically(std::filesystem::path const& target, std::string_view bytes, std::string& error);

enum class ReadFault {
    None,
    Missing, // no such file
    NotRegular, // a directory, FIFO, device or socket
    TooLarge, // more than the cap
    Unreadable, // permissions or an I/O error
};

struct ReadResult {
    ReadFault fault = ReadFault::None;
    std::string bytes;
    std::string error; // names the path and the fault
    explicit operator bool() const { return fault == ReadFault::None; }
};

// Whether a symbolic link at the path itself is followed. The machine's own files are read
// with Refuse: a link planted in a machine directory must not read the host outside it.
enum class Links { Follow, Refuse };

// Reads a regular file to its end (never by its reported size), refusing more than `cap`
// bytes.
ReadResult read_file_bounded(std::filesystem::path const& path, std::size_t cap, Links links = Links::Follow);

}
