// Reading and writing our .GRP files through the DOS text-stream calls.
#include "win16/progman/group_file.h"

#include <charconv>
#include <cstdlib>

namespace win16::progman {

namespace {

    // Stores a group as lines of text: a signature, the group's own keys, then an "[Item]" line
    // before the keys of an item. Reading goes line by line, and the latest "[Item]" decides where
    // a key belongs, so group keys count only before the first one. Unknown keys and unreadable
    // numbers do not fail the read, but a wrong signature or a missing name does. Writing builds
    // the whole text first and sends it in one call. A key added to one direction needs its match
    // in the other.
    int to_int(std::string_view s, int fallback)
    {
        int value = fallback;
        // Takes the leading number and ignores what follows, so "12x" gives 12. A leading blank or
        // '+', or a value too large for int, gives the fallback.
        auto r = std::from_chars(s.data(), s.data() + s.size(), value);
        return r.ec == std::errc() ? value : fallback;
    }

    // One line without its line feed; false at the end of the file or on a line that does
    // not fit (a file of ours never has one).
    bool read_line(DOSFILE* f, std::string& line)
    {
        line.clear();
        char buffer[512];
        for (;;) {
            // A last line without a line feed still counts if it has text.
            if (!dos_fgets(buffer, sizeof buffer, f))
                return !line.empty();
            // A piece holds at most 511 characters, so longer lines are joined over several
            // passes.
            line += buffer;
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return true;
            }
            if (line.size() > 4096)
                return false;
        }
    }

    void apply_item_key(ProgramItem& item, std::string_view key, std::string_view value)
    {
        if (key == "Command")
            item.command_line = value;
        else if (key == "Title")
            item.title = value;
        else if (key == "IconFile")
            item.icon_path = value;
        else if (key == "IconIndex")
            item.icon_index = to_int(value, 0);
        else if (key == "Position") {
            auto space = value.find(' ');
            // Without a space the position keeps its earlier value. "10 20" splits into x = 10 and
            // y = 20.
            if (space != std::string_view::npos) {
                item.position.x = to_int(value.substr(0, space), 0);
                item.position.y = to_int(value.substr(space + 1), 0);
            }
        } else if (key == "Directory")
            item.directory = value;
        else if (key == "HotKey")
            item.hot_key = static_cast<WORD>(to_int(value, 0));
        else if (key == "Minimize")
            item.minimize = to_int(value, 0) != 0;
    }

}

// Values are stored one to a line without escapes, so a line feed would break a value in two and
// 0x1A would end the text on reading. write_group_file does not call this, so text has to be
// checked before it goes into a group.
bool is_storable_text(std::string_view text)
{
    for (char c : text) {
        // The cast keeps letters from 0x80 up, which would be negative in a signed char and look
        // like control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// The path is not recorded in the group's file field, which write_group_file opens; a caller that
// means to write the group back has to set it.
std::optional<ProgramGroup> read_group_file(char const* dos_path)
{
    DOSFILE* f = dos_fopen(dos_path, "r");
    if (!f)
        return std::nullopt;
    ProgramGroup group;
    std::string line;
    bool ok = read_line(f, line) && line == GroupFileSignature;
    ProgramItem* item = nullptr;
    while (ok && read_line(f, line)) {
        if (line == "[Item]") {
            // Adding an item can move the earlier ones, so the pointer is taken afresh and used
            // only until the next "[Item]".
            item = &group.items.emplace_back();
            continue;
        }
        // Splits at the first '=', so a command line such as "X.EXE /a=b" keeps its own.
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Both views point into line and hold only until the next read_line.
        std::string_view key(line.data(), eq);
        std::string_view value(line.data() + eq + 1, line.size() - eq - 1);
        if (item) {
            apply_item_key(*item, key, value);
        } else if (key == "Name") {
            group.name = value;
        } else if (key == "ShowCommand") {
            group.show_command = to_int(value, SW_SHOWNORMAL);
        }
    }
    // Reached after a wrong signature too, so the file is closed either way.
    dos_fclose(f);
    if (!ok || group.name.empty())
        return std::nullopt;
    return group;
}

bool write_group_file(ProgramGroup const& group)
{
    DOSFILE* f = dos_fopen(group.file.c_str(), "w");
    if (!f)
        return false;
    std::string text;
    text += GroupFileSignature;
    text += "\nName=" + group.name + "\nShowCommand=" + std::to_string(group.show_command) + "\n";
    for (auto const& item : group.items) {
        text += "[Item]\nCommand=" + item.command_line + "\nTitle=" + item.title
            + "\nIconFile=" + item.icon_path + "\nIconIndex=" + std::to_string(item.icon_index)
            + "\nPosition=" + std::to_string(item.position.x) + " " + std::to_string(item.position.y)
            + "\nDirectory=" + item.directory + "\nHotKey=" + std::to_string(item.hot_key)
            + "\nMinimize=" + (item.minimize ? "1" : "0") + "\n";
    }
    bool ok = dos_fputs(text.c_str(), f) != -1;
    // The close stands first so that it runs even after a failed write. Its result counts because
    // buffered text may reach the disk only now.
    ok = dos_fclose(f) != -1 && ok;
    return ok;
}

}
