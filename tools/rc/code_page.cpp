// UTF-8 to Windows-1252, Big5 (code page 950) and Shift-JIS (code page 932) through iconv,
// without transliteration, so that a character the code page lacks is an error.
#include "tools/rc/code_page.h"

#include <cerrno>
#include <iconv.h>

namespace rc {

namespace {

    char const* iconv_name(int code_page)
    {
        switch (code_page) {
        case 1252:
            return "CP1252";
        case 950:
            return "CP950";
        case 932:
            return "CP932";
        default:
            return nullptr;
        }
    }

}

bool is_supported_code_page(int code_page) { return iconv_name(code_page) != nullptr; }

std::optional<std::vector<std::uint8_t>> convert_from_utf8(std::string const& text, int code_page)
{
    char const* name = iconv_name(code_page);
    if (name == nullptr)
        return std::nullopt;
    iconv_t cd = iconv_open(name, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::vector<std::uint8_t> out(text.size() * 2 + 4);
    char* in_ptr = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char* out_ptr = reinterpret_cast<char*>(out.data());
    std::size_t out_left = out.size();
    std::size_t r = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    bool ok = r != static_cast<std::size_t>(-1) && in_left == 0;
    // A conversion that needed no transliteration reports 0 irreversible conversions.
    if (ok && r != 0)
        ok = false;
    if (ok && iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == static_cast<std::size_t>(-1))
        ok = false;
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.resize(out.size() - out_left);
    return out;
}

}
