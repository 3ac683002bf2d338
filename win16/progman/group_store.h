// Program Manager's groups as PROGMAN.INI and the .GRP files record them: [Groups]
// GroupN= names each group's file and [Settings] Order= their window order. Every change
// goes through the profile calls key by key, so the rest of PROGMAN.INI stays as it is.
#pragma once

#include "win16/progman/group_file.h"

#include <string_view>
#include <vector>

namespace win16::progman {

inline constexpr char ProgmanIni[] = "PROGMAN.INI";

class GroupStore {
public:
    // Reads every group PROGMAN.INI names, in Order= order; a group whose file is missing
    // or unreadable is left out, but its GroupN entry stays, so its number is not reused.
    void load();

    std::vector<ProgramGroup>& groups() { return m_groups; }
    std::vector<ProgramGroup> const& groups() const { return m_groups; }
    // Index of the group with this name (compared ignoring case), or -1.
    int find(std::string_view name) const;

    // Writes a new, empty group file and its PROGMAN.INI entries. `file` is the .GRP name
    // asked for (a bare name lands in the Windows directory), or empty for one made from
    // the group name. Returns the new group's index, or -1 when nothing could be written
    // or the named file already exists.
    int create(std::string const& name, std::string const& file);
    // Adds a group file that already exists, as it is, to PROGMAN.INI (a group deleted
    // earlier, or one copied from another machine). Returns its index, or -1 when the file
    // is no group file, is one of ours already, or the entries cannot be written.
    int add_existing(std::string const& file);
    // The full DOS path a group file name given by a user means: a bare name lies in the
    // Windows directory.
    static std::string file_path(std::string const& file);
    // Removes the group's file, its GroupN entry and its place in Order=.
    bool remove(int index);
    // Rewrites the group's file after a change.
    bool save(int index);

private:
    std::vector<int> numbers_in_ini() const;
    int unused_number() const;
    // Writes the GroupN entry and appends the number to Order=; false when nothing was written.
    bool enter(ProgramGroup& group);
    std::string unused_file_name(std::string const& group_name) const;
    void set_order(std::vector<int> const& numbers);
    std::vector<int> read_order() const;

    std::vector<ProgramGroup> m_groups;
};

}
