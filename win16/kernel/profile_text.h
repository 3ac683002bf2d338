// The text of one profile file, kept line by line with each line's own ending, so that an
// edit changes only the lines it is about and every other byte stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {

class ProfileText {
public:
    static ProfileText parse(std::string_view bytes);
    std::string bytes() const;
    bool empty() const { return m_lines.empty(); }

    // The value of the first key in the first section of that name (blanks around it
    // removed, one pair of matching outer quotes taken off); nullopt when absent.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Every key of the first section of that name, in file order; nullopt without it.
    std::optional<std::vector<std::string>> keys(std::string_view section) const;

    // Each returns whether the text changed.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    bool remove_key(std::string_view section, std::string_view key);
    bool remove_section(std::string_view section);

private:
    struct Line {
        std::string text;
        std::string end; // "\r\n", "\n", "\r", or "" for a last line without one
    };
    enum class Kind { Blank, Comment, Header, Entry, Other };
    struct Parsed {
        Kind kind = Kind::Blank;
        std::string_view name; // section name or key
        std::string_view value;
    };

    static Parsed classify(std::string const& text);
    // Index of the first header with that name; nullopt without one.
    std::optional<size_t> find_section(std::string_view section) const;
    // One past the section's last line.
    size_t section_end(size_t header) const;
    std::optional<size_t> find_key(size_t header, std::string_view key) const;
    void insert_line(size_t at, std::string text);

    std::vector<Line> m_lines;
};

// Blanks as the profile reader sees them: space, tab, and the NUL and Ctrl-Z bytes that
// damaged files carry.
std::string_view trim_blanks(std::string_view s);
bool iequals_ascii(std::string_view a, std::string_view b);

}
