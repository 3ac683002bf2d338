// The session's texts: the code page it runs in (1252, 950 Big5 or 932 Shift-JIS) and the
// conversions between its bytes and the host's UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace win16::host {

// The code page of the running session's texts.
int session_code_page();
// True when b starts a two-byte character in the code page.
bool is_lead_byte(int code_page, unsigned char b);
// Bytes that have no character in the code page come out as U+FFFD.
std::string code_page_to_utf8(int code_page, std::string_view bytes);
// Characters the code page cannot hold become '?', as Windows' default character.
std::string utf8_to_code_page(int code_page, std::string_view utf8);

}
