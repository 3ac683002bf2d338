// Parsing and editing profile text.
#include "win16/kernel/profile_text.h"

namespace win16 {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\x1a'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char NewLine[] = "\r\n";

// A name or value is one line of the file. Whatever follows a line end in it is cut, so
// that the text kept in memory and the file read back hold the same lines: a value cannot
// add a section or key of its own.
std::string_view one_line(std::string_view s) { return s.substr(0, s.find_first_of("\r\n")); }

}

std::string_view trim_blanks(std::string_view s)
{
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool iequals_ascii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

ProfileText ProfileText::parse(std::string_view bytes)
{
    // LF, CR LF and a lone CR all end a line; NUL bytes are kept as part of the text,
    // so that nothing behind them is lost when the file is written again.
    ProfileText t;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        Line line { std::string(bytes.substr(start, i - start)), {} };
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            line.end = "\r\n";
            ++i;
        } else {
            line.end = std::string(1, c);
        }
        t.m_lines.push_back(std::move(line));
        start = i + 1;
    }
    if (start < bytes.size())
        t.m_lines.push_back(Line { std::string(bytes.substr(start)), {} });
    return t;
}

std::string ProfileText::bytes() const
{
    std::string out;
    size_t total = 0;
    for (auto const& l : m_lines)
        total += l.text.size() + l.end.size();
    out.reserve(total);
    for (auto const& l : m_lines) {
        out += l.text;
        out += l.end;
    }
    return out;
}

ProfileText::Parsed ProfileText::classify(std::string const& text)
{
    Parsed p;
    std::string_view s = trim_blanks(text);
    if (s.empty())
        return p;
    if (s[0] == ';') {
        p.kind = Kind::Comment;
        return p;
    }
    if (s[0] == '[') {
        // The name runs to the last ']'; a header that lost its ']' still names the
        // section up to the end of the line.
        p.kind = Kind::Header;
        std::string_view inner = s.substr(1);
        auto close = inner.rfind(']');
        p.name = trim_blanks(close == std::string_view::npos ? inner : inner.substr(0, close));
        return p;
    }
    auto eq = s.find('=');
    if (eq == std::string_view::npos) {
        p.kind = Kind::Other;
        return p;
    }
    p.kind = Kind::Entry;
    p.name = trim_blanks(s.substr(0, eq));
    p.value = trim_blanks(s.substr(eq + 1));
    return p;
}

std::optional<size_t> ProfileText::find_section(std::string_view section) const
{
    section = trim_blanks(one_line(section));
    for (size_t i = 0; i < m_lines.size(); ++i) {
        auto p = classify(m_lines[i].text);
        if (p.kind == Kind::Header && iequals_ascii(p.name, section))
            return i;
    }
    return std::nullopt;
}

size_t ProfileText::section_end(size_t header) const
{
    for (size_t i = header + 1; i < m_lines.size(); ++i)
        if (classify(m_lines[i].text).kind == Kind::Header)
            return i;
    return m_lines.size();
}

std::optional<size_t> ProfileText::find_key(size_t header, std::string_view key) const
{
    key = trim_blanks(one_line(key));
    if (key.empty())
        return std::nullopt;
    size_t end = section_end(header);
    for (size_t i = header + 1; i < end; ++i) {
        auto p = classify(m_lines[i].text);
        if (p.kind == Kind::Entry && iequals_ascii(p.name, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileText::value(std::string_view section, std::string_view key) const
{
    auto header = find_section(section);
    if (!header)
        return std::nullopt;
    auto line = find_key(*header, key);
    if (!line)
        return std::nullopt;
    std::string_view v = classify(m_lines[*line].text).value;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

std::optional<std::vector<std::string>> ProfileText::keys(std::string_view section) const
{
    auto header = find_section(section);
    if (!header)
        return std::nullopt;
    std::vector<std::string> out;
    size_t end = section_end(*header);
    for (size_t i = *header + 1; i < end; ++i) {
        auto p = classify(m_lines[i].text);
        if (p.kind == Kind::Entry && !p.name.empty())
            out.emplace_back(p.name);
    }
    return out;
}

void ProfileText::insert_line(size_t at, std::string text)
{
    // A last line without its line end gets one before anything follows it.
    if (at > 0 && m_lines[at - 1].end.empty())
        m_lines[at - 1].end = NewLine;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), Line { std::move(text), NewLine });
}

bool ProfileText::set(std::string_view section, std::string_view key, std::string_view value)
{
    section = trim_blanks(one_line(section));
    key = trim_blanks(one_line(key));
    value = one_line(value);
    auto header = find_section(section);
    if (!header) {
        // A new section goes at the end, after one blank line that sets it apart.
        size_t at = m_lines.size();
        if (at > 0 && !trim_blanks(m_lines.back().text).empty()) {
            insert_line(at, {});
            ++at;
        }
        insert_line(at, "[" + std::string(section) + "]");
        insert_line(at + 1, std::string(key) + "=" + std::string(value));
        return true;
    }
    if (auto line = find_key(*header, key)) {
        auto p = classify(m_lines[*line].text);
        if (p.value == value)
            return false;
        m_lines[*line].text = std::string(p.name) + "=" + std::string(value);
        return true;
    }
    // A new key follows the section's last line that holds anything but blanks or
    // comments, so that the blank lines before the next section stay where they are.
    size_t end = section_end(*header);
    size_t at = *header + 1;
    for (size_t i = *header + 1; i < end; ++i) {
        auto k = classify(m_lines[i].text).kind;
        if (k == Kind::Entry || k == Kind::Other)
            at = i + 1;
    }
    insert_line(at, std::string(key) + "=" + std::string(value));
    return true;
}

bool ProfileText::remove_key(std::string_view section, std::string_view key)
{
    auto header = find_section(section);
    if (!header)
        return false;
    auto line = find_key(*header, key);
    if (!line)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*line));
    return true;
}

bool ProfileText::remove_section(std::string_view section)
{
    auto header = find_section(section);
    if (!header)
        return false;
    size_t end = section_end(*header);
    // Comment lines of the section stay, as Windows 3.0 and 3.1 keep them.
    std::vector<Line> kept;
    for (size_t i = *header + 1; i < end; ++i)
        if (classify(m_lines[i].text).kind == Kind::Comment)
            kept.push_back(m_lines[i]);
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*header),
        m_lines.begin() + static_cast<std::ptrdiff_t>(end));
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*header), kept.begin(), kept.end());
    return true;
}

}
