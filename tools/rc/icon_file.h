// The icon pictures kept in the repo: a text file with a colour key and 32 rows of 32
// characters, turned into the 32 x 32 colour-and-mask data of an icon resource.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// Format: lines "K RRGGBB" or "K none" give each key character a colour or see-through;
// a line "pixels" starts the 32 picture rows. Lines starting with "//" are comments.
std::vector<std::uint8_t> compile_icon_file(std::string const& path);

}
