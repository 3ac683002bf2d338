// Parsing and writing of the machine directory's INI files.
#include "pc/ini.h"
#include "pc/file_io.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace pc {

// Turns INI text into an ordered list of sections and entries, and back into text. Loading and
// saving go through the bounded read and the atomic write of file_io, while lookups and edits work
// only on the list in memory. Section and key names are compared through this function, so their
// case does not matter, yet their spelling is kept.
bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Carriage returns count as space, so lines ending in CRLF parse like those ending in LF.
static std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

Ini Ini::parse(std::string_view text)
{
    Ini ini;
    int line_no = 0;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline is still parsed, and the empty rest then ends the loop.
        text = nl == std::string_view::npos ? std::string_view {} : text.substr(nl + 1);
        ++line_no;
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            auto close = line.find(']');
            // Text after the bracket, as in "[a] x", makes the header bad. No section is opened,
            // so entries that follow join the one before it.
            if (close == std::string_view::npos || !trim(line.substr(close + 1)).empty()) {
                ini.m_bad_lines.push_back({ line_no, std::string(line) });
                continue;
            }
            std::string name(trim(line.substr(1, close - 1)));
            ini.m_sections.push_back({ name, {}, line_no });
            continue;
        }
        // The first equals sign splits the line: "A=b=c" gives key A and value "b=c". An empty
        // value is accepted, an empty key is not.
        auto eq = line.find('=');
        if (eq == std::string_view::npos || trim(line.substr(0, eq)).empty()) {
            ini.m_bad_lines.push_back({ line_no, std::string(line) });
            continue;
        }
        // Entries ahead of any header go into a section with an empty name, which is written as
        // "[]" and parses back the same.
        if (ini.m_sections.empty())
            ini.m_sections.push_back({ "", {}, 0 });
        ini.m_sections.back().entries.push_back(
            { std::string(trim(line.substr(0, eq))), std::string(trim(line.substr(eq + 1))), line_no });
    }
    return ini;
}

std::optional<Ini> Ini::load(std::string const& path, std::string* error, bool* missing)
{
    // The machine's own INI files are a few hundred bytes; a megabyte is far past any of them.
    constexpr std::size_t MaxIniBytes = 1024 * 1024;
    // Links are refused here, so an INI path that is itself a symbolic link fails to load.
    auto r = read_file_bounded(path, MaxIniBytes, Links::Refuse);
    // Lets the caller tell an absent file from one that exists but could not be read.
    if (missing)
        *missing = r.fault == ReadFault::Missing;
    if (!r) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    return parse(r.bytes);
}

// Only sections and entries are written, so comments and bad lines from the parsed text do not
// survive a save.
std::string Ini::to_string() const
{
    std::string out;
    for (auto const& s : m_sections) {
        if (!out.empty())
            out += "\n";
        out += "[" + s.name + "]\n";
        for (auto const& e : s.entries)
            out += e.key + "=" + e.value + "\n";
    }
    return out;
}

bool Ini::save(std::string const& path, std::string* error) const
{
    std::string why;
    if (write_file_atomically(path, to_string(), why))
        return true;
    if (error)
        *error = why;
    return false;
}

Ini::Section const* Ini::section(std::string_view name) const
{
    for (auto const& s : m_sections)
        if (iequals(s.name, name))
            return &s;
    return nullptr;
}

Ini::Entry const* Ini::find(std::string_view section_name, std::string_view key) const
{
    auto const* s = section(section_name);
    if (!s)
        return nullptr;
    // When a key is repeated within the section, the first entry wins.
    for (auto const& e : s->entries)
        if (iequals(e.key, key))
            return &e;
    return nullptr;
}

// The fallback stands in only for an absent key; a key with an empty value returns the empty
// string.
std::string Ini::get(std::string_view section_name, std::string_view key, std::string_view fallback) const
{
    auto const* e = find(section_name, key);
    return e ? e->value : std::string(fallback);
}

void Ini::remove_section(std::string_view name)
{
    // Sections may repeat, and all those with this name go.
    std::erase_if(m_sections, [&](Section const& s) { return iequals(s.name, name); });
}

void Ini::set(std::string_view section_name, std::string_view key, std::string_view value)
{
    Section* s = nullptr;
    for (auto& x : m_sections)
        if (iequals(x.name, section_name))
            s = &x;
    if (!s) {
        m_sections.push_back({ std::string(section_name), {}, 0 });
        s = &m_sections.back();
    }
    for (auto& e : s->entries)
        if (iequals(e.key, key)) {
            e.value = value;
            return;
        }
    // Line number 0 marks an entry that did not come from parsed text.
    s->entries.push_back({ std::string(key), std::string(value), 0 });
}

}
