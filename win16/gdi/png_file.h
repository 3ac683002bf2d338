// What the two PNG writers share (libpng's natively, the page's own encoder): the part of a
// surface a file covers as packed 8-bit RGB rows, and the file written under a temporary
// name and renamed, so that a failed write leaves no partial PNG.
#pragma once

#include "win16/gdi/surface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win16::gdi::png_file {

// `area` cut to the surface (the whole surface without one) as width x height RGB triples,
// row after row; false with the reason in `error` when nothing is left of it.
bool rgb_rows(Surface const& surface, RECT const* area, int& width, int& height, std::vector<std::uint8_t>& rgb,
    std::string& error);

// Writes `bytes` as the file at `path`.
bool write_whole(std::string const& path, std::vector<std::uint8_t> const& bytes, std::string& error);

}
