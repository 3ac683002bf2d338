// Writing and recognising module stub files.
#include "win16/kernel/module_stub.h"

namespace win16 {

// Plain ASCII arithmetic keeps the result independent of the locale.
static char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

static bool is_name_char(char c)
{
    c = upper_ascii(c);
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_module_name(std::string_view name)
{
    if (name.empty() || name.size() > ModuleNameMax)
        return false;
    for (char c : name)
        if (!is_name_char(c))
            return false;
    return true;
}

std::vector<std::uint8_t> make_module_stub(std::string_view module, std::size_t size)
{
    if (!is_module_name(module))
        return {};
    std::string head = "MZ";
    head += ModuleStubTag;
    for (char c : module)
        head += upper_ascii(c);
    head += "\r\n";
    std::vector<std::uint8_t> bytes(head.begin(), head.end());
    // Padding only lengthens: for a six-letter module the header is 2 + 13 + 6 + 2 = 23 bytes, and
    // a size of 10 still gives all 23.
    if (bytes.size() < size)
        bytes.resize(size, 0);
    return bytes;
}

std::optional<std::string> read_module_stub(std::span<std::uint8_t const> bytes)
{
    std::size_t const prefix = 2 + ModuleStubTag.size();
    // The shortest stub has one name character and CR LF after the 15-byte prefix, 18 bytes in
    // all; this check also keeps the tag comparison in bounds.
    if (bytes.size() < prefix + 3 || bytes[0] != 'M' || bytes[1] != 'Z')
        return std::nullopt;
    for (std::size_t i = 0; i < ModuleStubTag.size(); ++i)
        if (bytes[2 + i] != static_cast<std::uint8_t>(ModuleStubTag[i]))
            return std::nullopt;
    std::string name;
    std::size_t i = prefix;
    // The limit lets a ninth character in, so an overlong name fails the check below instead of
    // being cut to eight.
    while (i < bytes.size() && is_name_char(static_cast<char>(bytes[i])) && name.size() <= ModuleNameMax)
        name += upper_ascii(static_cast<char>(bytes[i++]));
    // The name may run to the end of the data, so both line-end positions are checked before they
    // are read.
    if (!is_module_name(name) || i + 1 >= bytes.size() || bytes[i] != '\r' || bytes[i + 1] != '\n')
        return std::nullopt;
    return name;
}

}
