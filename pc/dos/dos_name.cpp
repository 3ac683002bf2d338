// DOS 8.3 names and wildcards.
#include "pc/dos/dos_name.h"

#include <array>
#include <cstring>

namespace pc::dos {

namespace {

// Changes ASCII letters only, whatever the locale, so a byte above 7Fh comes back as it was.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Splits at the last dot. A name of only dots has no sensible split; callers reject it.
void split(std::string_view name, std::string_view& base, std::string_view& ext, bool& has_dot)
{
    auto dot = name.rfind('.');
    has_dot = dot != std::string_view::npos;
    base = has_dot ? name.substr(0, dot) : name;
    ext = has_dot ? name.substr(dot + 1) : std::string_view();
}

std::array<char, 11> fields(std::string_view name)
{
    std::array<char, 11> f;
    f.fill(' ');
    std::string_view base, ext;
    bool dot = false;
    // Split at their last dot, these two would lose that dot, and "." would become all blanks;
    // kept whole, they fill the name field.
    if (name == "." || name == "..")
        base = name;
    else
        split(name, base, ext, dot);
    for (size_t i = 0; i < 8; ++i) {
        if (i < base.size() && base[i] == '*') {
            for (; i < 8; ++i)
                f[i] = '?';
            break;
        }
        if (i < base.size())
            f[i] = base[i];
    }
    for (size_t i = 0; i < 3; ++i) {
        if (i < ext.size() && ext[i] == '*') {
            for (; i < 3; ++i)
                f[8 + i] = '?';
            break;
        }
        if (i < ext.size())
            f[8 + i] = ext[i];
    }
    return f;
}

constexpr char const* device_names[]
    = { "NUL", "CON", "AUX", "PRN", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3" };

}

bool is_name_char(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also finds the terminating zero of its string, so a NUL character has to be ruled out
    // first.
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

std::optional<std::string> host_name_to_dos(std::string_view host)
{
    std::string_view base, ext;
    bool dot = false;
    split(host, base, ext, dot);
    // Nothing is cut to fit here, unlike in fold_name, since two host files could then share one
    // DOS name. "README." is refused for the same reason: without its dot it would be "README".
    if (base.empty() || base.size() > 8 || ext.size() > 3 || (dot && ext.empty()))
        return std::nullopt;
    std::string out;
    for (char c : base) {
        if (!is_name_char(c))
            return std::nullopt;
        out += upper(c);
    }
    if (dot) {
        out += '.';
        for (char c : ext) {
            if (!is_name_char(c))
                return std::nullopt;
            out += upper(c);
        }
    }
    return out;
}

std::optional<std::string> fold_name(std::string_view name, bool wildcards)
{
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    std::string_view base, ext;
    bool dot = false;
    split(name, base, ext, dot);
    // With wildcards ".TXT" passes; its name field is then blank.
    if (base.empty() && !(wildcards && dot))
        return std::nullopt;
    auto ok = [&](char c) { return is_name_char(c) || (wildcards && (c == '*' || c == '?')); };
    std::string out;
    // Characters beyond the eighth are dropped but still checked: "LONGFILENAME.TEXT" becomes
    // "LONGFILE.TEX", while a '+' in the tenth place refuses the name.
    for (size_t i = 0; i < base.size(); ++i) {
        if (!ok(base[i]))
            return std::nullopt;
        if (i < 8)
            out += upper(base[i]);
    }
    if (dot && !ext.empty()) {
        out += '.';
        for (size_t i = 0; i < ext.size(); ++i) {
            if (!ok(ext[i]))
                return std::nullopt;
            if (i < 3)
                out += upper(ext[i]);
        }
    }
    return out;
}

// Cuts at the first dot, not the last as split does, so "nul.a.b" is still "NUL". Lengths are
// compared first, so "COM12" is not taken for "COM1".
std::string device_name(std::string_view name)
{
    auto base = name.substr(0, name.find('.'));
    for (char const* d : device_names) {
        if (base.size() != std::strlen(d))
            continue;
        bool same = true;
        for (size_t i = 0; i < base.size(); ++i)
            same = same && upper(base[i]) == d[i];
        if (same)
            return d;
    }
    return {};
}

bool is_device_name(std::string_view name) { return !device_name(name).empty(); }

bool has_wildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// '?' also matches padding, so "*.*" finds "README", while "*" has a blank extension and misses
// "README.TXT".
bool wildcard_match(std::string_view pattern, std::string_view name)
{
    auto p = fields(pattern);
    auto n = fields(name);
    for (size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && upper(p[i]) != upper(n[i]))
            return false;
    return true;
}

}
