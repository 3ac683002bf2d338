// Program Manager's menu bar: File (new, open, move, copy, delete, properties, run a command
// line, end the session), Options kept in PROGMAN.INI [Settings], Window (cascade, tile,
// arrange, the groups by name) and Help. Run starts its command line through WinExec and answers a failure with
// Program Manager's box for the error.
#include "win16/progman/progman_ids.h"
#include "win16/progman/progman_state.h"

#include <cstdio>
#include <string>

namespace win16::progman {

namespace {

    // Turns menu choices into actions on the shared state. menu_command takes a command id and
    // passes it to a dialog, the group layout or the command language, while init_menu_popup
    // brings a pop-up up to date just before it drops. The options live in ProgmanState:
    // load_settings fills them, toggle changes one and writes it at once, and
    // save_settings_on_exit writes them all with the window's place. The entry points that
    // messages reach check state() first; load_settings and the local helpers mostly rely on a
    // running Program Manager.
    constexpr char SettingsSection[] = "Settings";

    // While this is null, Exit Windows still asks and saves the settings, but goes no further.
    ExitWindowsProc g_exit_windows = nullptr;

    // A missing key reads as 0, so each option is off until it has been written; a number other
    // than 0 counts as on.
    bool read_flag(char const* key) { return GetPrivateProfileInt(SettingsSection, key, 0, ProgmanIni) != 0; }

    void write_flag(char const* key, bool on) { WritePrivateProfileString(SettingsSection, key, on ? "1" : "0", ProgmanIni); }

    // What Windows' Program Manager says when WinExec fails with `code`; `file` is the
    // program the command line names.
    std::string exec_error_text(UINT code, std::string const& file)
    {
        // The codes are WinExec's results of 32 and below; the caller has already sorted out the
        // successes.
        switch (code) {
        case 2:
            return "Cannot find file " + file
                + " (or one of its components). Check to ensure the path and filename are correct and that "
                  "all required libraries are available.";
        case 3:
            return "Cannot find the path of " + file + ". Check to ensure the path is correct.";
        case 0:
        case 8:
            return "Insufficient memory to run this application. Quit one or more Windows applications and "
                   "then try again.";
        case 10:
            return "This application requires a newer version of Microsoft Windows.";
        case 11:
        case 14:
            return "Cannot run " + file + ": it is not a valid Windows application.";
        case 16:
            return "Cannot start more than one copy of the specified program.";
        case 20:
            return "One of the library files needed to run this application is damaged. Please reinstall "
                   "this application.";
        // A code without a text of its own still reaches the user: code 5 for X.EXE gives "Cannot
        // run X.EXE (error 5)."
        default:
            return "Cannot run " + file + " (error " + std::to_string(code) + ").";
        }
    }

    // Starts a command line as Run does; a failure shows its box. True when it started.
    bool run_command_line(std::string const& command_line, bool minimized)
    {
        // WinExec reports success with a value above 32. A minimised start also leaves the
        // activation where it is.
        UINT result = WinExec(command_line.c_str(), minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL);
        // The new program may run before WinExec returns, so the state is looked up afresh here;
        // without it there is neither a window to minimise nor an owner for the box.
        if (!state())
            return result > 32;
        if (result > 32) {
            if (state()->min_on_run)
                ShowWindow(state()->main, SW_MINIMIZE);
            return true;
        }
        // Only the program is named, not its arguments: "NOPE.EXE /X" is reported as NOPE.EXE.
        MessageBox(state()->main, exec_error_text(result, program_of(command_line)).c_str(), ProgmanTitle,
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    // Carries the dialog's fields out to run_dialog, since DialogBox itself hands back a single
    // number.
    struct RunRequest {
        char command_line[256] = "";
        bool minimized = false;
    };
    RunRequest g_run;

    BOOL CALLBACK run_dialog_proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
    {
        switch (msg) {
        case WM_INITDIALOG:
            // The limit of 255 characters leaves the last of the 256 bytes for the terminating
            // zero.
            SendDlgItemMessage(hDlg, IDC_RUN_COMMAND, EM_LIMITTEXT, sizeof g_run.command_line - 1, 0);
            return TRUE;
        case WM_COMMAND:
            // In 16-bit Windows wParam is the control's id alone, so it can be compared whole.
            if (wParam == IDOK) {
                // The fields are read before EndDialog, while the controls still exist.
                GetDlgItemText(hDlg, IDC_RUN_COMMAND, g_run.command_line, sizeof g_run.command_line);
                g_run.minimized = IsDlgButtonChecked(hDlg, IDC_RUN_MINIMIZED) != 0;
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

    void run_dialog()
    {
        // Each opening starts from blank fields, so nothing of an earlier command line is left
        // over.
        g_run = {};
        if (DialogBox(state()->instance, "RunDlg", state()->main, run_dialog_proc) != IDOK)
            return;
        std::string line = g_run.command_line;
        // An empty line, or one of nothing but spaces, is dropped without an error box.
        if (line.find_first_not_of(' ') == std::string::npos)
            return;
        run_command_line(line, g_run.minimized);
    }

    void exit_windows()
    {
        if (MessageBox(state()->main, "This will end your Windows session.", "Exit Windows",
                MB_OKCANCEL | MB_ICONEXCLAMATION)
            != IDOK)
            return;
        // Saving comes before leaving, while the main window can still be asked whether it is
        // maximised. The call checks the state itself, which may have gone while the box was up.
        save_settings_on_exit();
        if (g_exit_windows)
            g_exit_windows(0, 0);
    }

    // Gives -1 when no group is active or the remembered window is no longer a group's.
    int active_index() { return group_index_of(state()->active_group); }

    // Open: the selected item starts; with no item selected an icon of a group opens.
    void open_selection()
    {
        int index = active_index();
        if (index < 0)
            return;
        auto& group = state()->store.groups()[static_cast<size_t>(index)];
        int item = state()->selected_item;
        // The index is checked against the present list, which may have changed since the click:
        // with three items left, a selection of 3 opens the group instead.
        if (item >= 0 && item < static_cast<int>(group.items.size()))
            launch_item(index, item);
        else
            activate_group(index);
    }

    // Delete: the selected item, or the active group when none is selected, once confirmed.
    void delete_selection()
    {
        int index = active_index();
        if (index < 0)
            return;
        auto& group = state()->store.groups()[static_cast<size_t>(index)];
        int item = state()->selected_item;
        bool is_item = item >= 0 && item < static_cast<int>(group.items.size());
        std::string question = is_item
            ? "Are you sure you want to delete the item '" + group.items[static_cast<size_t>(item)].title + "'?"
            : "Are you sure you want to delete the group '" + group.name + "'?";
        if (MessageBox(state()->main, question.c_str(), "Delete", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return;
        // Messages keep arriving while the box is up, so the state may be gone or another group
        // active by now; then nothing is deleted.
        if (!state() || group_index_of(state()->active_group) != index)
            return;
        // The deletion is put as a command of the command language, the one DDE clients use.
        // DeleteItem carries only the title, since it acts on the active group.
        DdeCommand command;
        if (is_item) {
            command.name = "DeleteItem";
            command.args.push_back(group.items[static_cast<size_t>(item)].title);
        } else {
            command.name = "DeleteGroup";
            command.args.push_back(group.name);
        }
        // Cleared first because the later items move up: after deleting item 1, index 1 would
        // otherwise select the former item 2.
        state()->selected_item = -1;
        execute_command(command);
    }

    // The option is a reference into the state, so its address tells which one it is. Turning on
    // AutoArrange arranges the groups at once; turning it off leaves the items where they are.
    void toggle(bool& option, char const* key)
    {
        option = !option;
        write_flag(key, option);
        if (&option == &state()->auto_arrange && option) {
            for (size_t i = 0; i < state()->store.groups().size(); ++i)
                arrange_items(static_cast<int>(i));
        }
    }

    // The Window menu ends with the groups, numbered from 1 in their order.
    void list_groups(HMENU popup)
    {
        // Runs from the last position to the first, as each deletion shifts the positions after
        // it. Separators have id 0, so those in this pop-up go along with the old group names.
        for (int i = GetMenuItemCount(popup); i-- > 0;) {
            UINT id = GetMenuItemID(popup, i);
            if (id >= IDM_FIRSTGROUP || id == 0)
                DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
        }
        auto const& groups = state()->store.groups();
        if (groups.empty())
            return;
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        for (size_t i = 0; i < groups.size(); ++i) {
            // The first nine get a digit as their access key, "&1 Main"; the tenth reads "10
            // Games" without one.
            std::string label = (i < 9 ? "&" + std::to_string(i + 1) : std::to_string(i + 1)) + " " + groups[i].name;
            UINT flags = MF_STRING | (state()->windows[i] == state()->active_group ? MF_CHECKED : 0);
            // The id carries the group's index: the third group gets 1002, which menu_command
            // turns back into 2.
            AppendMenu(popup, flags, IDM_FIRSTGROUP + static_cast<UINT>(i), label.c_str());
        }
    }

}

void set_exit_windows(ExitWindowsProc proc) { g_exit_windows = proc; }

void load_settings()
{
    // Needs an existing state. The window's place under the same section is read apart from these,
    // by main_window_rect.
    state()->auto_arrange = read_flag("AutoArrange");
    state()->min_on_run = read_flag("MinOnRun");
    state()->save_settings = read_flag("SaveSettings");
}

void save_settings_on_exit()
{
    if (!state() || !state()->save_settings)
        return;
    // The normal rectangle is written even when the window is maximised, so that a later restore
    // has a sensible size to go back to. On a 640 by 480 screen the line could read "64 30 576 420
    // 1".
    RECT r = state()->normal_rect;
    char text[80];
    std::snprintf(text, sizeof text, "%d %d %d %d %d", static_cast<int>(r.left), static_cast<int>(r.top),
        static_cast<int>(r.right), static_cast<int>(r.bottom), IsZoomed(state()->main) ? 1 : 0);
    WritePrivateProfileString(SettingsSection, "Window", text, ProgmanIni);
    write_flag("AutoArrange", state()->auto_arrange);
    write_flag("MinOnRun", state()->min_on_run);
    write_flag("SaveSettings", state()->save_settings);
}

void init_menu_popup(HMENU popup)
{
    if (!state())
        return;
    // GetMenuState gives -1 for a command the pop-up lacks, so one known command tells which menu
    // is dropping.
    if (GetMenuState(popup, IDM_AUTOARRANGE, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
        CheckMenuItem(popup, IDM_AUTOARRANGE, state()->auto_arrange ? MF_CHECKED : MF_UNCHECKED);
        CheckMenuItem(popup, IDM_MINONRUN, state()->min_on_run ? MF_CHECKED : MF_UNCHECKED);
        CheckMenuItem(popup, IDM_SAVESETTINGS, state()->save_settings ? MF_CHECKED : MF_UNCHECKED);
    }
    if (GetMenuState(popup, IDM_CASCADE, MF_BYCOMMAND) != static_cast<UINT>(-1))
        list_groups(popup);
    if (GetMenuState(popup, IDM_RUN, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
        // Open, Delete and Properties can fall back on the group itself, so an active group
        // enables them; Move and Copy need a selected item.
        bool group = active_index() >= 0;
        bool item = has_selected_item();
        EnableMenuItem(popup, IDM_OPEN, group ? MF_ENABLED : MF_GRAYED);
        EnableMenuItem(popup, IDM_DELETE, group ? MF_ENABLED : MF_GRAYED);
        EnableMenuItem(popup, IDM_NEW, MF_ENABLED);
        EnableMenuItem(popup, IDM_MOVE, item ? MF_ENABLED : MF_GRAYED);
        EnableMenuItem(popup, IDM_COPY, item ? MF_ENABLED : MF_GRAYED);
        EnableMenuItem(popup, IDM_PROPERTIES, group ? MF_ENABLED : MF_GRAYED);
    }
}

void menu_command(UINT id)
{
    if (!state())
        return;
    switch (id) {
    case IDM_NEW:
        new_program_object();
        return;
    case IDM_MOVE:
        move_item();
        return;
    case IDM_COPY:
        copy_item();
        return;
    case IDM_PROPERTIES:
        properties();
        return;
    case IDM_OPEN:
        open_selection();
        return;
    case IDM_DELETE:
        delete_selection();
        return;
    case IDM_RUN:
        run_dialog();
        return;
    case IDM_EXIT:
        exit_windows();
        return;
    case IDM_AUTOARRANGE:
        toggle(state()->auto_arrange, "AutoArrange");
        return;
    case IDM_MINONRUN:
        toggle(state()->min_on_run, "MinOnRun");
        return;
    case IDM_SAVESETTINGS:
        toggle(state()->save_settings, "SaveSettings");
        return;
    case IDM_CASCADE:
        // The choice is kept so that later layouts, such as after a resize, follow it; it is not
        // written to the INI file.
        state()->cascade = true;
        layout_groups();
        return;
    case IDM_TILE:
        state()->cascade = false;
        layout_groups();
        return;
    case IDM_ARRANGE:
        if (int index = active_index(); index >= 0)
            arrange_items(index);
        return;
    case IDM_ABOUT:
        MessageBox(state()->main, "Program Manager\nWindows Version 3.1", "About Program Manager",
            MB_OK | MB_ICONASTERISK);
        return;
    }
    // Only ids of present groups pass: with three groups 1000 to 1002 activate one, and 1003 does
    // nothing.
    if (id >= IDM_FIRSTGROUP && id < IDM_FIRSTGROUP + state()->store.groups().size())
        activate_group(static_cast<int>(id - IDM_FIRSTGROUP));
}

}
