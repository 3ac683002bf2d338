// The small INI dialect of the machine directory's own files (machine.ini, state.ini):
// [section], key=value, ';' or '#' comments. Names match without regard to case; order
// is kept so that a rewritten file reads like the one a user edited.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class Ini {
public:
    struct Entry {
        std::string key;
        std::string value;
        int line = 0;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        int line = 0;
    };
    // A line that is neither blank, a comment, a [section] nor key=value.
    struct BadLine {
        int line = 0;
        std::string text;
    };

    static Ini parse(std::string_view text);
    // Reads a file; nullopt when it is missing or cannot be read, with `error` (when given)
    // naming the path and why, and `missing` telling the two apart.
    static std::optional<Ini> load(std::string const& path, std::string* error = nullptr, bool* missing = nullptr);
    std::string to_string() const;
    // Replaces the file as a whole (a new file renamed into place), so a crash or a full
    // disk never leaves half a file; false with `error` (when given) naming the path.
    bool save(std::string const& path, std::string* error = nullptr) const;

    Entry const* find(std::string_view section, std::string_view key) const;
    std::string get(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Drops a section and all its keys; nothing happens when there is none.
    void remove_section(std::string_view name);
    Section const* section(std::string_view name) const;
    std::vector<Section> const& sections() const { return m_sections; }
    std::vector<BadLine> const& bad_lines() const { return m_bad_lines; }

private:
    std::vector<Section> m_sections;
    std::vector<BadLine> m_bad_lines;
};

bool iequals(std::string_view a, std::string_view b);

}
