// The commands of Program Manager's DDE language: CreateGroup, ShowGroup, AddItem,
// DeleteGroup, DeleteItem and ReplaceItem. Names compare ignoring case.
#include "win16/progman/progman_state.h"

#include "win16/kernel/code_page.h"

#include <charconv>

namespace win16::progman {

namespace {

    std::optional<int> number_arg(std::string const& text)
    {
        int value = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be the number: "-1" gives -1, while an empty text, "+1", " 1" and
        // "5x" give nullopt.
        if (r.ec != std::errc() || r.ptr != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    bool is_command(DdeCommand const& c, char const* name) { return lstrcmpi(c.name.c_str(), name) == 0; }

    // A missing argument reads the same as an empty one. Where the difference matters, as for the
    // position in add_item, the caller looks at args.size(). The static string keeps the returned
    // reference valid.
    std::string const& arg(DdeCommand const& c, size_t i)
    {
        static std::string const none;
        return i < c.args.size() ? c.args[i] : none;
    }

    // The active group is kept as a window handle, not an index, because removing a group shifts
    // the indexes of those after it. Callers take a negative result as no active group.
    int active_index() { return group_index_of(state()->active_group); }

    bool create_group(DdeCommand const& c)
    {
        auto const& name = arg(c, 0);
        if (name.empty() || c.args.size() > 2 || !is_storable_text(name) || !is_storable_text(arg(c, 1)))
            return false;
        auto& store = state()->store;
        int index = store.find(name);
        // A group that already has this name is just shown and made active; the file argument is
        // then not used.
        if (index < 0) {
            index = store.create(name, arg(c, 1));
            if (index < 0)
                return false;
            // The window must be made before show_group and the lookup below, since
            // state()->windows is read with the same index as the store's groups.
            create_group_window(index);
            layout_groups();
        }
        show_group(index, SW_SHOWNORMAL);
        state()->active_group = state()->windows[static_cast<size_t>(index)];
        return true;
    }

    bool show_group_command(DdeCommand const& c)
    {
        if (c.args.size() != 2)
            return false;
        int index = state()->store.find(c.args[0]);
        auto show = number_arg(c.args[1]);
        // An unknown group, a text that is no number and a code outside 1 to 8 all fail before
        // anything is shown.
        if (index < 0 || !show || *show < 1 || *show > 8)
            return false;
        show_group(index, *show);
        // Only the codes that activate the group make it the one AddItem fills.
        if (*show == 1 || *show == 2 || *show == 3 || *show == 5)
            state()->active_group = state()->windows[static_cast<size_t>(index)];
        return true;
    }

    bool add_item(DdeCommand const& c)
    {
        int index = active_index();
        if (index < 0 || c.args.empty() || c.args.size() > 9)
            return false;
        // Checked before anything changes: the values go to the group file as lines, where a CR or
        // LF would end a value early.
        for (auto const& a : c.args) {
            if (!is_storable_text(a))
                return false;
        }
        ProgramItem item;
        item.command_line = c.args[0];
        auto program = program_of(item.command_line);
        if (program.empty())
            return false;
        item.title = arg(c, 1).empty() ? default_title(program) : arg(c, 1);
        item.icon_path = arg(c, 2).empty() ? program : arg(c, 2);
        if (!arg(c, 3).empty()) {
            auto icon = number_arg(arg(c, 3));
            if (!icon || *icon < 0)
                return false;
            item.icon_index = *icon;
        }
        // The count of arguments decides here, not their content, so "AddItem(a.exe,,,,)" has a
        // position and "AddItem(a.exe)" has none.
        if (c.args.size() >= 5) {
            // With the position arguments present but empty the item lands at 0,0; -1,-1
            // asks for the next free cell.
            auto x = arg(c, 4).empty() ? std::optional(0) : number_arg(arg(c, 4));
            auto y = arg(c, 5).empty() ? std::optional(0) : number_arg(arg(c, 5));
            if (!x || !y)
                return false;
            // Both must be -1 to ask for a free cell; with -1,5 the numbers are used as they are.
            if (*x == -1 && *y == -1)
                item.position = next_free_position(index);
            else
                item.position = { *x, *y };
        } else if (state()->replaced_position) {
            // The place left by an earlier ReplaceItem, used when the command names no position of
            // its own.
            item.position = *state()->replaced_position;
        } else {
            item.position = next_free_position(index);
        }
        state()->replaced_position.reset();
        item.directory = arg(c, 6);
        if (!arg(c, 7).empty()) {
            auto key = number_arg(arg(c, 7));
            // The key is stored in a WORD, so larger numbers are refused rather than cut to 16
            // bits.
            if (!key || *key < 0 || *key > 0xFFFF)
                return false;
            item.hot_key = static_cast<WORD>(*key);
        }
        if (!arg(c, 8).empty()) {
            auto minimize = number_arg(arg(c, 8));
            if (!minimize)
                return false;
            item.minimize = *minimize != 0;
        }
        auto& group = state()->store.groups()[static_cast<size_t>(index)];
        group.items.push_back(std::move(item));
        // The item has to be in the group before the save, which writes the group from memory. If
        // the write fails it is taken out again, so memory matches what the client is told.
        if (!state()->store.save(index)) {
            group.items.pop_back();
            return false;
        }
        if (state()->auto_arrange)
            arrange_items(index);
        repaint_group(index);
        return true;
    }

    bool delete_group(DdeCommand const& c)
    {
        if (c.args.size() != 1)
            return false;
        int index = state()->store.find(c.args[0]);
        if (index < 0)
            return false;
        // Clears the handle while the window still exists to compare with; otherwise active_group
        // would name a destroyed window.
        if (state()->active_group == state()->windows[static_cast<size_t>(index)])
            state()->active_group = 0;
        // The window goes while the index still means this group; store.remove then moves the
        // later groups down by one.
        destroy_group_window(index);
        state()->store.remove(index);
        layout_groups();
        return true;
    }

    // Removes the item with this title from the active group; `keep_position` leaves its
    // place for the next AddItem.
    bool delete_item(DdeCommand const& c, bool keep_position)
    {
        int index = active_index();
        if (index < 0 || c.args.size() != 1)
            return false;
        auto& group = state()->store.groups()[static_cast<size_t>(index)];
        for (size_t i = 0; i < group.items.size(); ++i) {
            if (lstrcmpi(group.items[i].title.c_str(), c.args[0].c_str()) != 0)
                continue;
            // A copy, because the erase destroys the item and both the undo and the kept position
            // need it afterwards.
            auto removed = group.items[i];
            group.items.erase(group.items.begin() + static_cast<long>(i));
            if (!state()->store.save(index)) {
                group.items.insert(group.items.begin() + static_cast<long>(i), removed);
                return false;
            }
            // When a place is kept the other items are not arranged, so the gap stays open for the
            // item that is to fill it.
            if (keep_position)
                state()->replaced_position = removed.position;
            else if (state()->auto_arrange)
                arrange_items(index);
            repaint_group(index);
            // Stops at the first match; a second item with the same title stays.
            return true;
        }
        return false;
    }

}

std::string default_title(std::string const& program)
{
    size_t name = 0;
    int cp = session_code_page();
    for (size_t i = 0; i < program.size(); ++i) {
        // In some double-byte code pages the second byte can equal the backslash (0x5C), so it is
        // skipped and not taken for a path separator.
        if (is_lead_byte(cp, static_cast<unsigned char>(program[i]))) {
            ++i;
            continue;
        }
        if (program[i] == '\\' || program[i] == ':' || program[i] == '/')
            name = i + 1;
    }
    std::string title = program.substr(name);
    auto dot = title.rfind('.');
    // The last dot starts the extension, but a leading dot is kept so that the title does not
    // become empty: "C:\TOOLS\EDIT.V2.EXE" gives "EDIT.V2" and ".EXE" stays ".EXE".
    if (dot != std::string::npos && dot > 0)
        title.resize(dot);
    return title;
}

std::string program_of(std::string const& command_line)
{
    auto start = command_line.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    // The program ends at the first space after its start: "  C:\A.EXE /S" gives "C:\A.EXE". A
    // command line of spaces alone gives an empty string, which callers refuse.
    auto end = command_line.find(' ', start);
    return command_line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Command names compare ignoring case, and an unknown one gives false. DeleteItem and ReplaceItem
// share one function and differ in whether the item's place is kept.
bool execute_command(DdeCommand const& command)
{
    if (is_command(command, "CreateGroup"))
        return create_group(command);
    if (is_command(command, "ShowGroup"))
        return show_group_command(command);
    if (is_command(command, "AddItem"))
        return add_item(command);
    if (is_command(command, "DeleteGroup"))
        return delete_group(command);
    if (is_command(command, "DeleteItem"))
        return delete_item(command, false);
    if (is_command(command, "ReplaceItem"))
        return delete_item(command, true);
    return false;
}

}
