// The DOS environment block and its place in state.ini.
#include "pc/dos/command_environment.h"
#include "pc/ini.h"

namespace pc::dos {

namespace {

    // Changes just the ASCII letters, whatever the locale; other bytes stay as they are.
    std::string upper(std::string_view s)
    {
        std::string out(s);
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return out;
    }

    constexpr char Section[] = "environment";

    // Not owned: it points to the environment of the innermost live EnvironmentScope, or is null
    // without one.
    DosEnvironment* g_current = nullptr;

}

std::string DosEnvironment::get(std::string_view name) const
{
    std::string key = upper(name);
    for (auto const& [k, v] : m_entries)
        if (k == key)
            return v;
    // set() stores no empty value, so an empty result means that the variable is not set.
    return {};
}

bool DosEnvironment::has(std::string_view name) const
{
    std::string key = upper(name);
    for (auto const& e : m_entries)
        if (e.first == key)
            return true;
    return false;
}

void DosEnvironment::set(std::string_view name, std::string_view value)
{
    std::string key = upper(name);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first != key)
            continue;
        // The erase invalidates the iterator, so the function returns without going on. A changed
        // variable keeps its place in the order.
        if (value.empty())
            m_entries.erase(it);
        else
            it->second = value;
        return;
    }
    if (!value.empty() && !key.empty())
        m_entries.emplace_back(key, std::string(value));
}

std::vector<std::string> DosEnvironment::path_directories() const
{
    std::vector<std::string> out;
    std::string path = get("PATH");
    size_t start = 0;
    // The comparison includes the end, where the part is empty and is left out.
    // "C:\DOS;;C:\WINDOWS " gives C:\DOS and C:\WINDOWS.
    while (start <= path.size()) {
        size_t end = path.find(';', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t'))
            part.pop_back();
        if (!part.empty())
            out.push_back(part);
        start = end + 1;
    }
    return out;
}

DosEnvironment DosEnvironment::at_power_on(std::string_view config_sys)
{
    DosEnvironment env;
    std::string comspec = "C:\\COMMAND.COM";
    size_t pos = 0;
    while (pos < config_sys.size()) {
        size_t end = config_sys.find('\n', pos);
        if (end == std::string_view::npos)
            end = config_sys.size();
        std::string_view line = config_sys.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // The loop goes on after a match, so the last usable SHELL line wins. The equals sign is
        // checked below, after optional blanks, which rules out a longer word such as SHELLX=.
        if (line.size() < 6 || upper(line.substr(0, 5)) != "SHELL")
            continue;
        line.remove_prefix(5);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() != '=')
            continue;
        line.remove_prefix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // The carriage return ends the word too, as lines are split at the line feed alone.
        // SHELL=C:\DOS\COMMAND.COM /P gives C:\DOS\COMMAND.COM.
        size_t word = line.find_first_of(" \t\r");
        std::string_view shell = line.substr(0, word);
        if (!shell.empty())
            comspec = upper(shell);
    }
    env.set("COMSPEC", comspec);
    return env;
}

void DosEnvironment::load(Ini const& state)
{
    // The old variables are dropped, not merged. Going through set() upper-cases the names and
    // skips the empty values that save() writes for removed variables.
    m_entries.clear();
    if (auto const* section = state.section(Section))
        for (auto const& e : section->entries)
            set(e.key, e.value);
}

void DosEnvironment::save(Ini& state) const
{
    if (auto const* section = state.section(Section)) {
        // The loop runs over a copy, because state.set may change the section's own entries while
        // they are being read.
        auto keys = section->entries;
        for (auto const& e : keys)
            if (!has(e.key))
                state.set(Section, e.key, "");
    }
    for (auto const& [k, v] : m_entries)
        state.set(Section, k, v);
}

DosEnvironment* current_environment() { return g_current; }

EnvironmentScope::EnvironmentScope(DosEnvironment& environment)
    : m_previous(g_current)
{
    // Scopes nest, each putting back the one before it, so they must end in reverse order. The
    // environment must outlive its scope.
    g_current = &environment;
}

EnvironmentScope::~EnvironmentScope() { g_current = m_previous; }

}
