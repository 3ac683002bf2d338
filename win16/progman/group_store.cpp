// PROGMAN.INI [Groups] and [Settings] Order= kept in step with the group files.
#include "win16/progman/group_store.h"

#include "win16/kernel/code_page.h"

#include <algorithm>
#include <charconv>

namespace win16::progman {

namespace {

    constexpr char GroupsSection[] = "Groups";
    constexpr char SettingsSection[] = "Settings";

    // The N of a "GroupN" key, or 0.
    int group_number(std::string_view key)
    {
        // A key needs the five letters and at least one character after them, so "Group" alone
        // gives 0. The letters compare ignoring case, so "group3" counts too.
        if (key.size() < 6 || lstrcmpi(std::string(key.substr(0, 5)).c_str(), "Group") != 0)
            return 0;
        int n = 0;
        auto digits = key.substr(5);
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The digits must fill the rest of the key and make a positive number: "Group12" gives 12,
        // while "Group1x" and "Group0" give 0, which numbers_in_ini takes as no group entry.
        if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || n <= 0)
            return 0;
        return n;
    }

    std::string group_key(int number) { return "Group" + std::to_string(number); }

    bool dos_file_exists(std::string const& path)
    {
        // The call also succeeds for a directory, so a directory of that name counts as a file
        // that exists.
        unsigned attributes = 0;
        return _dos_getfileattr(path.c_str(), &attributes) == 0;
    }

    std::string windows_path(std::string const& name)
    {
        char dir[144];
        GetWindowsDirectory(dir, sizeof dir);
        std::string path = dir;
        if (path.empty() || path.back() != '\\')
            path += '\\';
        return path + name;
    }

    bool same_text(std::string const& a, std::string const& b) { return lstrcmpi(a.c_str(), b.c_str()) == 0; }

}

std::vector<int> GroupStore::numbers_in_ini() const
{
    std::vector<char> keys(8192);
    // A null key name asks for the names of the section's keys instead of one value. They come
    // back one after another, each ended by a NUL, with one more NUL after the last.
    int n = GetPrivateProfileString(
        GroupsSection, nullptr, "", keys.data(), static_cast<int>(keys.size()), ProgmanIni);
    std::vector<int> numbers;
    for (int i = 0; i < n;) {
        std::string_view key(keys.data() + i);
        if (key.empty())
            break;
        if (int number = group_number(key))
            numbers.push_back(number);
        // Steps over the name and its NUL: "Group1" at 0 is six characters long, so the next name
        // starts at 7.
        i += static_cast<int>(key.size()) + 1;
    }
    return numbers;
}

std::vector<int> GroupStore::read_order() const
{
    char text[512];
    GetPrivateProfileString(SettingsSection, "Order", "", text, sizeof text, ProgmanIni);
    std::vector<int> order;
    std::string_view rest(text);
    while (!rest.empty()) {
        auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        auto end = std::min(rest.find(' '), rest.size());
        int n = 0;
        auto r = std::from_chars(rest.data(), rest.data() + end, n);
        // A number listed twice keeps its first place, and words that don't start with a positive
        // number are dropped, so "3 x 1 3" reads as 3, 1.
        if (r.ec == std::errc() && n > 0 && std::find(order.begin(), order.end(), n) == order.end())
            order.push_back(n);
        rest.remove_prefix(end);
    }
    return order;
}

void GroupStore::set_order(std::vector<int> const& numbers)
{
    std::string text;
    for (int n : numbers) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(n);
    }
    WritePrivateProfileString(SettingsSection, "Order", text.c_str(), ProgmanIni);
}

// Rebuilds the list from disk, so references and indexes taken from groups() earlier no longer
// hold.
void GroupStore::load()
{
    m_groups.clear();
    auto order = read_order();
    for (int number : numbers_in_ini()) {
        char path[256];
        GetPrivateProfileString(GroupsSection, group_key(number).c_str(), "", path, sizeof path, ProgmanIni);
        if (!path[0])
            continue;
        auto group = read_group_file(path);
        if (!group)
            continue;
        group->file = path;
        group->number = number;
        m_groups.push_back(std::move(*group));
    }
    // A number missing from Order= gets the position past its end and so sorts after the listed
    // ones, by number. With Order=3 1 and groups 1, 2 and 3 the ranks are (1,1), (2,2) and (0,3),
    // which gives 3, 1, 2.
    auto rank = [&](ProgramGroup const& g) {
        auto it = std::find(order.begin(), order.end(), g.number);
        return std::pair(it - order.begin(), g.number);
    };
    std::stable_sort(m_groups.begin(), m_groups.end(),
        [&](ProgramGroup const& a, ProgramGroup const& b) { return rank(a) < rank(b); });
}

int GroupStore::find(std::string_view name) const
{
    std::string wanted(name);
    for (size_t i = 0; i < m_groups.size(); ++i) {
        if (same_text(m_groups[i].name, wanted))
            return static_cast<int>(i);
    }
    return -1;
}

std::string GroupStore::unused_file_name(std::string const& group_name) const
{
    // Up to eight letters and digits of the name; a double-byte character gives none.
    std::string base;
    int cp = session_code_page();
    for (size_t i = 0; i < group_name.size() && base.size() < 8; ++i) {
        auto b = static_cast<unsigned char>(group_name[i]);
        // The second byte of a double-byte character can have the value of an ASCII letter, so
        // both bytes are skipped together.
        if (is_lead_byte(cp, b)) {
            ++i;
            continue;
        }
        if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'))
            base += static_cast<char>(b);
        else if (b >= 'a' && b <= 'z')
            base += static_cast<char>(b - 'a' + 'A');
    }
    if (base.empty())
        base = "GROUP";
    // A name is also taken when a loaded group uses it, even if its file has since gone from the
    // disk; saving that group would bring the file back.
    auto taken = [&](std::string const& path) {
        if (dos_file_exists(path))
            return true;
        for (auto const& g : m_groups) {
            if (same_text(g.file, path))
                return true;
        }
        return false;
    };
    std::string candidate = windows_path(base + ".GRP");
    for (int k = 1; taken(candidate) && k < 10000; ++k) {
        auto suffix = std::to_string(k);
        // The base is cut so that base and number fit the eight characters of a DOS name: after
        // VISTRELQ.GRP come VISTREL1.GRP and, from 10 on, VISTRE10.GRP.
        candidate = windows_path(base.substr(0, 8 - suffix.size()) + suffix + ".GRP");
    }
    return candidate;
}

std::string GroupStore::file_path(std::string const& file)
{
    bool has_path = file.find('\\') != std::string::npos || file.find(':') != std::string::npos;
    return has_path ? file : windows_path(file);
}

// The lowest free number, taken from PROGMAN.INI and not from m_groups, which lacks the groups
// that could not be read. With Group1, Group2 and Group4 present the result is 3.
int GroupStore::unused_number() const
{
    auto used = numbers_in_ini();
    int number = 1;
    while (std::find(used.begin(), used.end(), number) != used.end())
        ++number;
    return number;
}

bool GroupStore::enter(ProgramGroup& group)
{
    group.number = unused_number();
    // The GroupN entry goes first because load() finds groups through it; Order= merely ranks
    // them.
    if (!WritePrivateProfileString(GroupsSection, group_key(group.number).c_str(), group.file.c_str(), ProgmanIni))
        return false;
    auto order = read_order();
    order.push_back(group.number);
    set_order(order);
    return true;
}

int GroupStore::create(std::string const& name, std::string const& file)
{
    ProgramGroup group;
    group.name = name;
    if (file.empty()) {
        group.file = unused_file_name(name);
    } else {
        group.file = file_path(file);
        // An existing file is someone's data: never overwrite it with an empty group.
        if (dos_file_exists(group.file))
            return -1;
    }
    // The file is written before PROGMAN.INI names it, so a failure here leaves no entry that
    // points to nothing.
    if (!write_group_file(group))
        return -1;
    if (!enter(group)) {
        // Takes back the file just written; left behind, it would make a second try with the same
        // file name fail as already existing.
        dos_remove(group.file.c_str());
        return -1;
    }
    // The new group goes last, as its number does in Order=. Growing the vector can move the
    // groups, so references into groups() must be fetched again.
    m_groups.push_back(std::move(group));
    return static_cast<int>(m_groups.size() - 1);
}

int GroupStore::add_existing(std::string const& file)
{
    std::string path = file_path(file);
    for (auto const& g : m_groups) {
        if (same_text(g.file, path))
            return -1;
    }
    auto group = read_group_file(path.c_str());
    if (!group)
        return -1;
    group->file = path;
    if (!enter(*group))
        return -1;
    m_groups.push_back(std::move(*group));
    return static_cast<int>(m_groups.size() - 1);
}

bool GroupStore::remove(int index)
{
    if (index < 0 || index >= static_cast<int>(m_groups.size()))
        return false;
    // A reference into m_groups, still needed for the number and the file name, so the erase has
    // to come last.
    auto const& group = m_groups[static_cast<size_t>(index)];
    // A null value deletes the key, which frees the number for unused_number().
    WritePrivateProfileString(GroupsSection, group_key(group.number).c_str(), nullptr, ProgmanIni);
    auto order = read_order();
    order.erase(std::remove(order.begin(), order.end(), group.number), order.end());
    set_order(order);
    dos_remove(group.file.c_str());
    m_groups.erase(m_groups.begin() + index);
    return true;
}

bool GroupStore::save(int index)
{
    if (index < 0 || index >= static_cast<int>(m_groups.size()))
        return false;
    // Writes what the group holds in memory now. Nothing is undone on failure; a caller that
    // changed the group has to restore it.
    return write_group_file(m_groups[static_cast<size_t>(index)]);
}

}
