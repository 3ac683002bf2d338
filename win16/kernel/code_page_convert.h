// Conversion between the session's byte code pages (1252, 950 Big5, 932 Shift-JIS) and
// Unicode, for drawing text, writing logs and compiling resources.
#pragma once

#include <string>
#include <string_view>

namespace win16 {

// Bytes that have no character in the code page come out as U+FFFD, except the five
// holes of 1252, which Windows passes through as the C1 controls of the same value.
std::u32string decode_code_page(int code_page, std::string_view bytes);
std::string code_page_to_utf8(int code_page, std::string_view bytes);

// Characters the code page cannot hold become '?', as Windows' default character.
// Malformed UTF-8 is taken a byte at a time, each such byte giving '?'.
std::string utf8_to_code_page(int code_page, std::string_view utf8);

// The UTF-8 form of one code point; empty for values outside Unicode or surrogates.
std::string encode_utf8(char32_t code_point);

}
