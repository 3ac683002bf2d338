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
    };

    static Ini parse(std::string_view text);
    // Far more than any machine file holds.
    static constexpr size_t MaxFileBytes = 1u << 20;

    // Reads a file; nullopt when it cannot be read, is not a plain file or is bigger than
    // MaxFileBytes.
    static std::optional<Ini> load(std::string const& path);
    std::string to_string() const;
    // Writes through a temporary file and a rename, so a crash never leaves half a file.
    bool save(std::string const& path) const;

    Entry const* find(std::string_view section, std::string_view key) const;
    std::string get(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Drops a section and all its keys; nothing happens when there is none.
    void remove_section(std::string_view name);
    Section const* section(std::string_view name) const;
    std::vector<Section> const& sections() const { return m_sections; }

private:
    std::vector<Section> m_sections;
};

bool iequals(std::string_view a, std::string_view b);

}
