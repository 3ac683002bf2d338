/*
 * Hands the host's text calls on to the win16 functions of the same names, with arguments and
 * results unchanged.
 */
#include "win16/host/text.h"

#include "win16/kernel/code_page.h"
#include "win16/kernel/code_page_convert.h"

namespace win16::host {

// Without the win16:: qualifier the name would find this function itself and recurse.
int session_code_page() { return win16::session_code_page(); }
bool is_lead_byte(int code_page, unsigned char b) { return win16::is_lead_byte(code_page, b); }
std::string code_page_to_utf8(int code_page, std::string_view bytes) { return win16::code_page_to_utf8(code_page, bytes); }
std::string utf8_to_code_page(int code_page, std::string_view utf8) { return win16::utf8_to_code_page(code_page, utf8); }

}
