// Parsing and writing of the machine directory's INI files.
#include "pc/ini.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

bool iequals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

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
        text = nl == std::string_view::npos ? std::string_view {} : text.substr(nl + 1);
        ++line_no;
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            auto close = line.find(']');
            std::string name(trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
            ini.m_sections.push_back({ name, {} });
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        if (ini.m_sections.empty())
            ini.m_sections.push_back({ "", {} });
        ini.m_sections.back().entries.push_back(
            { std::string(trim(line.substr(0, eq))), std::string(trim(line.substr(eq + 1))), line_no });
    }
    return ini;
}

std::optional<Ini> Ini::load(std::string const& path)
{
    // Only a plain file of a sensible size is read: a FIFO would never end, a device or a
    // huge sparse file would never stop filling memory. The open does not wait for a
    // FIFO's writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(MaxFileBytes)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0 || text.size() + static_cast<size_t>(n) > MaxFileBytes)
            break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return parse(text);
}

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

bool Ini::save(std::string const& path) const
{
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << to_string();
        if (!out.flush())
            return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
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
    for (auto const& e : s->entries)
        if (iequals(e.key, key))
            return &e;
    return nullptr;
}

std::string Ini::get(std::string_view section_name, std::string_view key, std::string_view fallback) const
{
    auto const* e = find(section_name, key);
    return e ? e->value : std::string(fallback);
}

void Ini::remove_section(std::string_view name)
{
    std::erase_if(m_sections, [&](Section const& s) { return iequals(s.name, name); });
}

void Ini::set(std::string_view section_name, std::string_view key, std::string_view value)
{
    Section* s = nullptr;
    for (auto& x : m_sections)
        if (iequals(x.name, section_name))
            s = &x;
    if (!s) {
        m_sections.push_back({ std::string(section_name), {} });
        s = &m_sections.back();
    }
    for (auto& e : s->entries)
        if (iequals(e.key, key)) {
            e.value = value;
            return;
        }
    s->entries.push_back({ std::string(key), std::string(value), 0 });
}

}
