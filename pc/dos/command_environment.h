// The DOS environment block: NAME=value strings that COMMAND.COM's SET and PATH change
// and that programs and Windows read (PATH for the program search, COMSPEC, TEMP).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {
class Ini;
}

namespace pc::dos {

class DosEnvironment {
public:
    // Names are kept upper-case, as SET stores them; values as typed.
    std::string get(std::string_view name) const;
    bool has(std::string_view name) const;
    // An empty value removes the variable, as "SET NAME=" does.
    void set(std::string_view name, std::string_view value);
    void clear() { m_entries.clear(); }
    std::vector<std::pair<std::string, std::string>> const& entries() const { return m_entries; }

    // The PATH directories in order, empty parts left out.
    std::vector<std::string> path_directories() const;

    // The block a freshly started COMMAND.COM has: COMSPEC from CONFIG.SYS's SHELL= line
    // (its first word), C:\COMMAND.COM without one.
    static DosEnvironment at_power_on(std::string_view config_sys);

    // Kept in state.ini [environment] between commands; a variable removed since is
    // written with an empty value so that it stays removed.
    void load(Ini const& state);
    void save(Ini& state) const;

private:
    std::vector<std::pair<std::string, std::string>> m_entries;
};

// The environment of the running PC (beside current_dos), for the program search of
// Windows and of COMMAND.COM; nullptr outside any PC.
DosEnvironment* current_environment();
class EnvironmentScope {
public:
    explicit EnvironmentScope(DosEnvironment& environment);
    ~EnvironmentScope();
    EnvironmentScope(EnvironmentScope const&) = delete;
    EnvironmentScope& operator=(EnvironmentScope const&) = delete;

private:
    DosEnvironment* m_previous;
};

}
