// Conversion of UTF-8 source texts into the byte code page a resource is built for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rc {

bool is_supported_code_page(int code_page);
// Nothing when the text is not valid UTF-8 or holds a character the code page lacks.
std::optional<std::vector<std::uint8_t>> convert_from_utf8(std::string const& text, int code_page);

}
