// File > New, Move, Copy and Properties: the New Program Object choice, the group and item
// property dialogs, and the Move and Copy dialogs. Every change is written to the group files
// and PROGMAN.INI before it shows; a change that cannot be written is undone and said so.
#include "win16/progman/progman_ids.h"
#include "win16/progman/progman_state.h"

#include <string>

namespace win16::progman {

namespace {

    // The index is not checked here, so callers must know it is in range. The reference holds
    // until the list of groups grows or shrinks, which is why it is fetched again after a dialog.
    ProgramGroup& group_at(int index) { return state()->store.groups()[static_cast<size_t>(index)]; }

    int active_index() { return group_index_of(state()->active_group); }

    // The item of the active group Move, Copy and Properties act on, or -1.
    int selected_item_of(int group)
    {
        int item = state()->selected_item;
        // The group is tested first because group_at cannot take -1. The selection is tested
        // against the item count since the group may hold fewer items than when it was selected.
        return group >= 0 && item >= 0 && item < static_cast<int>(group_at(group).items.size()) ? item : -1;
    }

    std::string trimmed(std::string const& s)
    {
        auto start = s.find_first_not_of(' ');
        if (start == std::string::npos)
            return {};
        // Only spaces are cut, at both ends; those inside stay: "  My Tools " gives "My Tools".
        return s.substr(start, s.find_last_not_of(' ') - start + 1);
    }

    std::string item_text(HWND dlg, int id)
    {
        // Room for 255 characters and the NUL, the same 255 that limit() lets the user type.
        char text[256] = "";
        GetDlgItemText(dlg, id, text, sizeof text);
        return trimmed(text);
    }

    void warn(HWND owner, std::string const& text)
    {
        MessageBox(owner, text.c_str(), ProgmanTitle, MB_OK | MB_ICONEXCLAMATION);
    }

    void limit(HWND dlg, int id) { SendDlgItemMessage(dlg, id, EM_LIMITTEXT, 255, 0); }

    // ---- New Program Object ----

    bool g_new_item = false;

    BOOL CALLBACK new_dialog_proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
    {
        switch (msg) {
        case WM_INITDIALOG: {
            // An item needs a group to go into.
            bool can_add_item = active_index() >= 0;
            EnableWindow(GetDlgItem(hDlg, IDC_NEW_ITEM), can_add_item);
            int choice = can_add_item ? IDC_NEW_ITEM : IDC_NEW_GROUP;
            CheckRadioButton(hDlg, IDC_NEW_GROUP, IDC_NEW_ITEM, choice);
            // The focus on the choice made: on the other button it would check that one.
            SetFocus(GetDlgItem(hDlg, choice));
            // FALSE tells the dialog manager that the focus is already set; TRUE would make it
            // move the focus to the first control.
            return FALSE;
        }
        case WM_COMMAND:
            // In Win16 wParam is the control's id alone, with the notification code in lParam, so
            // it can be compared directly.
            if (wParam == IDOK || wParam == IDCANCEL) {
                // The choice has to be read before EndDialog, as the controls are gone once
                // DialogBox returns. new_program_object uses it only after OK.
                g_new_item = IsDlgButtonChecked(hDlg, IDC_NEW_ITEM) != 0;
                EndDialog(hDlg, static_cast<int>(wParam));
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    }

    // ---- Program Group Properties ----

    struct GroupRequest {
        // -1 for a new group.
        int index = -1;
        std::string name;
        std::string file;
    };
    // Carries the values into group_dialog_proc and the accepted ones back out. The dialog changes
    // it on OK alone, so after Cancel it still holds what the caller put in.
    GroupRequest g_group;

    // Whether another group than `except` has this name.
    bool name_taken(std::string const& name, int except)
    {
        int found = state()->store.find(name);
        // The group being renamed may match itself, so changing "Main" to "MAIN" is allowed. With
        // -1 as `except`, for a new group, a match with any group counts.
        return found >= 0 && found != except;
    }

    BOOL CALLBACK group_dialog_proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
    {
        switch (msg) {
        case WM_INITDIALOG:
            limit(hDlg, IDC_DESCRIPTION);
            limit(hDlg, IDC_GROUP_FILE);
            SetDlgItemText(hDlg, IDC_DESCRIPTION, g_group.name.c_str());
            SetDlgItemText(hDlg, IDC_GROUP_FILE, g_group.file.c_str());
            // A group keeps the file it was made with.
            if (g_group.index >= 0)
                SendDlgItemMessage(hDlg, IDC_GROUP_FILE, EM_SETREADONLY, TRUE, 0);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK) {
                auto name = item_text(hDlg, IDC_DESCRIPTION);
                auto file = item_text(hDlg, IDC_GROUP_FILE);
                if (!is_storable_text(name) || !is_storable_text(file)) {
                    warn(hDlg, "The description or group file holds a character a group file cannot keep.");
                    // Returning without EndDialog keeps the dialog open with the text as typed, so
                    // the user can correct it.
                    return TRUE;
                }
                // For a new group, OK with both boxes empty is taken as Cancel, without a message.
                if (g_group.index < 0 && name.empty() && file.empty()) {
                    EndDialog(hDlg, IDCANCEL);
                    return TRUE;
                }
                // A new group may leave the description empty when it names a file, since
                // new_group can take the name from an existing group file. An existing group must
                // keep a name.
                if (name.empty() && (g_group.index >= 0 || file.empty())) {
                    warn(hDlg, "Type a description for the group.");
                    return TRUE;
                }
                if (!name.empty() && name_taken(name, g_group.index)) {
                    warn(hDlg, "There is already a group named " + name + ". Type another description.");
                    return TRUE;
                }
                g_group.name = name;
                g_group.file = file;
                EndDialog(hDlg, IDOK);
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                EndDialog(hDlg, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    }

    bool file_exists(std::string const& path)
    {
        unsigned attributes = 0;
        return _dos_getfileattr(path.c_str(), &attributes) == 0;
    }

    void new_group()
    {
        // Clears what the last use left; the default index of -1 marks the request as a new group.
        g_group = {};
        // DialogBox runs its own message loop, so Program Manager may have ended by the time it
        // returns. state() has to be tested before anything is read through it.
        if (DialogBox(state()->instance, "GroupPropsDlg", state()->main, group_dialog_proc) != IDOK || !state())
            return;
        auto& store = state()->store;
        int index = -1;
        // An empty path means no file was asked for, and create() then makes a name from the
        // description.
        std::string path = g_group.file.empty() ? std::string() : GroupStore::file_path(g_group.file);
        if (!path.empty() && file_exists(path)) {
            // An existing group file is taken in as it is, as a deleted group comes back.
            for (auto const& g : store.groups()) {
                if (lstrcmpi(g.file.c_str(), path.c_str()) == 0) {
                    warn(state()->main, "The group " + g.name + " already uses the group file " + path + ".");
                    return;
                }
            }
            // The file is read here, before add_existing reads it again, so that a bad file gets
            // its own message and its group name can be checked for duplicates before PROGMAN.INI
            // changes.
            auto existing = read_group_file(path.c_str());
            if (!existing) {
                warn(state()->main, "Cannot use " + path + ": it is not a valid group file.");
                return;
            }
            auto name = g_group.name.empty() ? existing->name : g_group.name;
            if (name_taken(name, -1)) {
                warn(state()->main, "There is already a group named " + name + ". Type another description.");
                return;
            }
            // Called only after the checks above, because it writes PROGMAN.INI at once and
            // nothing later in this function takes the entry back.
            index = store.add_existing(path);
            if (index < 0) {
                warn(state()->main, "Cannot add the group file " + path + " to PROGMAN.INI.");
                return;
            }
            auto& group = group_at(index);
            // add_existing keeps the name stored in the file. When the user typed another, the
            // group is renamed and its file rewritten; if that write fails the group stays under
            // its stored name.
            if (name != group.name) {
                auto old_name = group.name;
                group.name = name;
                if (!store.save(index))
                    group.name = old_name;
            }
        } else {
            // Gets the file box as typed; create() turns a bare name into a full path by the same
            // file_path rule.
            index = store.create(g_group.name, g_group.file);
            if (index < 0) {
                warn(state()->main,
                    "Cannot create the group file " + (path.empty() ? g_group.name : path)
                        + ". Check that the disk is not full or write-protected.");
                return;
            }
        }
        // The window is made first, since the layout and the activation that follow are for a
        // group already on the screen.
        create_group_window(index);
        layout_groups();
        activate_group(index);
    }

    void group_properties(int index)
    {
        auto& group = group_at(index);
        g_group = { index, group.name, group.file };
        // Messages handled while the dialog is open, such as DDE commands, can remove groups, so
        // the index is checked again before use.
        if (DialogBox(state()->instance, "GroupPropsDlg", state()->main, group_dialog_proc) != IDOK || !state()
            || index >= static_cast<int>(state()->store.groups().size()))
            return;
        // Fetched anew, since the list may have changed during the dialog and the earlier
        // reference could point to moved storage.
        auto& changed = group_at(index);
        // An exact comparison, unlike name_taken, so a change of case alone is still saved.
        if (g_group.name == changed.name)
            return;
        auto old_name = changed.name;
        changed.name = g_group.name;
        // The file is written before the window title changes; on failure the old name goes back
        // and the title was never touched.
        if (!state()->store.save(index)) {
            changed.name = old_name;
            warn(state()->main, "Cannot write the group file " + changed.file + ". The group keeps its name.");
            return;
        }
        SetWindowText(state()->windows[static_cast<size_t>(index)], changed.name.c_str());
        repaint_group(index);
    }

    // ---- Program Item Properties ----

    struct ItemRequest {
        ProgramItem item;
    };
    // Holds a whole item, though the dialog shows four of its fields. Position, icon and hot key
    // pass through unchanged, so item_properties can copy the item back in one piece.
    ItemRequest g_item;

    BOOL CALLBACK item_dialog_proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
    {
        switch (msg) {
        case WM_INITDIALOG:
            for (int id : { IDC_DESCRIPTION, IDC_COMMAND_LINE, IDC_DIRECTORY })
                limit(hDlg, id);
            SetDlgItemText(hDlg, IDC_DESCRIPTION, g_item.item.title.c_str());
            SetDlgItemText(hDlg, IDC_COMMAND_LINE, g_item.item.command_line.c_str());
            SetDlgItemText(hDlg, IDC_DIRECTORY, g_item.item.directory.c_str());
            CheckDlgButton(hDlg, IDC_MINIMIZED, g_item.item.minimize ? 1 : 0);
            return TRUE;
        case WM_COMMAND:
            if (wParam == IDOK) {
                auto title = item_text(hDlg, IDC_DESCRIPTION);
                auto command_line = item_text(hDlg, IDC_COMMAND_LINE);
                auto directory = item_text(hDlg, IDC_DIRECTORY);
                if (!is_storable_text(title) || !is_storable_text(command_line) || !is_storable_text(directory)) {
                    warn(hDlg, "A box holds a character a group file cannot keep.");
                    return TRUE;
                }
                // Tests for a program and not just for text, as an item without one could not be
                // started.
                if (program_of(command_line).empty()) {
                    warn(hDlg, "Type the command line of the program the item starts.");
                    SetFocus(GetDlgItem(hDlg, IDC_COMMAND_LINE));
                    return TRUE;
                }
                // An empty title is made from the program: "C:\TOOLS\EDIT.EXE /R" gives "EDIT".
                g_item.item.title = title.empty() ? default_title(program_of(command_line)) : title;
                g_item.item.command_line = command_line;
                g_item.item.directory = directory;
                g_item.item.minimize = IsDlgButtonChecked(hDlg, IDC_MINIMIZED) != 0;
                EndDialog(hDlg, IDOK);
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                EndDialog(hDlg, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    }

    void new_item(int index)
    {
        // Starts from an empty item, so values from the last dialog do not show up in the new one.
        g_item = {};
        if (DialogBox(state()->instance, "ItemPropsDlg", state()->main, item_dialog_proc) != IDOK || !state()
            || index >= static_cast<int>(state()->store.groups().size()))
            return;
        auto item = g_item.item;
        // A new item takes its icon from its own program, which lets item_properties change the
        // icon along with the program later.
        item.icon_path = program_of(item.command_line);
        // The place is chosen before the item joins the group, so the item does not count as
        // occupying a cell itself.
        item.position = next_free_position(index);
        auto& group = group_at(index);
        group.items.push_back(std::move(item));
        if (!state()->store.save(index)) {
            // The item was added at the end, so removing the last one brings the group back to
            // what its file holds.
            group.items.pop_back();
            warn(state()->main, "Cannot write the group file " + group.file + ". The item was not added.");
            return;
        }
        // The new item becomes the selected one, so Properties, Move or Copy act on it next if its
        // group is active.
        state()->selected_item = static_cast<int>(group.items.size() - 1);
        if (state()->auto_arrange)
            arrange_items(index);
        repaint_group(index);
    }

    void item_properties(int index, int item)
    {
        g_item = { group_at(index).items[static_cast<size_t>(item)] };
        // The item is checked as well as the group, because items too can be removed while the
        // dialog is open. The tests run in this order since each one needs the one before it to
        // hold.
        if (DialogBox(state()->instance, "ItemPropsDlg", state()->main, item_dialog_proc) != IDOK || !state()
            || index >= static_cast<int>(state()->store.groups().size())
            || item >= static_cast<int>(group_at(index).items.size()))
            return;
        auto& target = group_at(index).items[static_cast<size_t>(item)];
        // Kept for two uses: its command line shows whether the icon was the program's own, and
        // the whole item goes back if the save fails.
        auto before = target;
        // The icon follows the program while it was the program's own.
        if (target.icon_path.empty() || lstrcmpi(target.icon_path.c_str(), program_of(before.command_line).c_str()) == 0)
            g_item.item.icon_path = program_of(g_item.item.command_line);
        target = g_item.item;
        if (!state()->store.save(index)) {
            target = before;
            warn(state()->main, "Cannot write the group file " + group_at(index).file + ". The item is unchanged.");
            return;
        }
        repaint_group(index);
    }

    // ---- Move and Copy ----

    struct MoveRequest {
        bool copy = false;
        int from = 0;
        std::string title;
        // The index chosen in the dialog; -1 means no group was chosen, and move_or_copy then does
        // nothing.
        int to = -1;
    };
    MoveRequest g_move;

    BOOL CALLBACK move_dialog_proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
    {
        switch (msg) {
        case WM_INITDIALOG: {
            // The template's own text is for Move; Copy shares the dialog and replaces the caption
            // and label.
            if (g_move.copy) {
                SetWindowText(hDlg, "Copy Program Item");
                SetDlgItemText(hDlg, IDC_MOVE_LABEL, "Copy Program Item:");
            }
            SetDlgItemText(hDlg, IDC_MOVE_ITEM, g_move.title.c_str());
            SetDlgItemText(hDlg, IDC_MOVE_FROM, group_at(g_move.from).name.c_str());
            HWND list = GetDlgItem(hDlg, IDC_MOVE_TO);
            // The position in the list is used as the store's index, both for the selection below
            // and for the result on OK, so the list must keep the order in which the names are
            // added.
            for (auto const& g : state()->store.groups())
                SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g.name.c_str()));
            SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(g_move.from), 0);
            return TRUE;
        }
        case WM_COMMAND:
            if (wParam == IDOK) {
                // Gives CB_ERR, which is -1, when nothing is selected; move_or_copy catches it
                // with its range check.
                g_move.to = static_cast<int>(SendDlgItemMessage(hDlg, IDC_MOVE_TO, CB_GETCURSEL, 0, 0));
                EndDialog(hDlg, IDOK);
                return TRUE;
            }
            if (wParam == IDCANCEL) {
                EndDialog(hDlg, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    }

    void move_or_copy(bool copy)
    {
        int from = active_index();
        int item = selected_item_of(from);
        // Also covers the case without an active group, as selected_item_of returns -1 for a
        // negative group.
        if (item < 0)
            return;
        g_move = { copy, from, group_at(from).items[static_cast<size_t>(item)].title, -1 };
        if (DialogBox(state()->instance, "MoveDlg", state()->main, move_dialog_proc) != IDOK || !state())
            return;
        int to = g_move.to;
        auto& groups = state()->store.groups();
        // The indexes date from before or during the dialog, so both groups and the item are
        // checked against the lists as they are now.
        if (to < 0 || to >= static_cast<int>(groups.size()) || from >= static_cast<int>(groups.size())
            || item >= static_cast<int>(group_at(from).items.size()))
            return;
        // Moving within its own group leaves the item where it is.
        if (!copy && to == from)
            return;
        // A copy, so that the new position is set without touching the item in the source group.
        auto moved = group_at(from).items[static_cast<size_t>(item)];
        moved.position = next_free_position(to);
        auto& target = group_at(to);
        target.items.push_back(moved);
        // The target is written before the source loses the item. A failure here leaves the source
        // file untouched, and if work stops between the two saves the item is in both files, not
        // in neither.
        if (!state()->store.save(to)) {
            target.items.pop_back();
            warn(state()->main, "Cannot write the group file " + target.file + ". The item stays where it was.");
            return;
        }
        if (!copy) {
            auto& source = group_at(from);
            // Kept so that the item can go back to the same index if the source file cannot be
            // written.
            auto removed = source.items[static_cast<size_t>(item)];
            source.items.erase(source.items.begin() + item);
            if (!state()->store.save(from)) {
                // Both files as they were, rather than the item in two groups.
                source.items.insert(source.items.begin() + item, removed);
                target.items.pop_back();
                // The target file already holds the moved item, so taking it out of memory is not
                // enough; the file has to be written again.
                state()->store.save(to);
                warn(state()->main, "Cannot write the group file " + source.file + ". The item stays where it was.");
                return;
            }
            // The old index now means the next item or none at all, so the selection is cleared.
            // Copy leaves the source as it was and keeps the selection.
            state()->selected_item = -1;
            if (state()->auto_arrange)
                arrange_items(from);
            repaint_group(from);
        }
        if (state()->auto_arrange)
            arrange_items(to);
        repaint_group(to);
    }

}

void new_program_object()
{
    // The first dialog is closed before the second one opens, and state() is tested because the
    // program may have ended meanwhile.
    if (DialogBox(state()->instance, "NewDlg", state()->main, new_dialog_proc) != IDOK || !state())
        return;
    // Looked up again after the dialog, since the active group may have gone while it was open. If
    // an item was asked for and no group is left, nothing happens.
    int index = active_index();
    if (g_new_item && index >= 0)
        new_item(index);
    else if (!g_new_item)
        new_group();
}

void move_item() { move_or_copy(false); }

void copy_item() { move_or_copy(true); }

void properties()
{
    int index = active_index();
    if (index < 0)
        return;
    // A selected item takes precedence over its group; the group's own properties open when no
    // item is selected.
    if (int item = selected_item_of(index); item >= 0)
        item_properties(index, item);
    else
        group_properties(index);
}

bool has_selected_item() { return selected_item_of(active_index()) >= 0; }

}
