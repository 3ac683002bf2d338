// The EDID of the default machine's monitor: a 15-inch analogue monitor of the mid 1990s
// with DDC2B, DPMS and the usual VESA timings, made up here rather than copied from a real one.
#pragma once

#include <array>
#include <cstdint>

namespace app {

std::array<std::uint8_t, 128> default_edid();

}
