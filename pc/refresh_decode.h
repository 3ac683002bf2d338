// How the Trio32 board turns the refresh fields of CR41/CR52 into a vertical rate when a
// mode is set: one 3-bit field per resolution, read by the BIOS mode-set code.
#pragma once

#include "pc/video_mode.h"

#include <cstdint>
#include <string>

namespace pc {

struct RefreshRate {
    // Field rate in Hz; for an interlaced mode, fields (half frames) per second.
    unsigned hz = 60;
    bool interlaced = false;

    bool operator==(RefreshRate const&) const = default;
    // "60 Hz", "87 Hz(I)", as the adapter's utilities name the rates.
    std::string text() const;
};

// The 3-bit field that selects the rate at the mode's resolution, or -1 for a resolution
// without a field (its rate is fixed).
int refresh_field(VideoMode const& mode, std::uint8_t cr41, std::uint8_t cr52);
RefreshRate decode_refresh(VideoMode const& mode, std::uint8_t cr41, std::uint8_t cr52);

}
