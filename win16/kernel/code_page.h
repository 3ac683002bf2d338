// The code page of the running session's texts (1252, 950 or 932). Byte-level string
// services consult it to tell double-byte lead bytes from characters.
#pragma once

namespace win16 {

int session_code_page();
void set_session_code_page(int code_page);
// True when b starts a two-byte character in the given code page.
bool is_lead_byte(int code_page, unsigned char b);

}
