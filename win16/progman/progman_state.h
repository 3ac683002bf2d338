// The running Program Manager's state, shared by its windows and its DDE server. There is
// one Program Manager per session; a second start only brings the first one forward.
#pragma once

#include "win16/progman/dde_commands.h"
#include "win16/progman/group_store.h"
#include "win16/progman/progman.h"

#include <optional>
#include <string>
#include <vector>

namespace win16::progman {

struct Conversation {
    HWND client = 0;
    // The client window's task: a handle reused by another task's window is not the
    // partner any more.
    HTASK task = 0;
};

// An icon made from a built-in module's icon resource; 0 when the module has no icon at
// that index, so the lookup is not repeated.
struct ModuleIcon {
    std::string module;
    int index = 0;
    HICON icon = 0;
};

struct ProgmanState {
    HINSTANCE instance = 0;
    HWND main = 0;
    GroupStore store;
    // One window per group, in the store's order.
    std::vector<HWND> windows;
    // The group AddItem, DeleteItem and ReplaceItem act on.
    HWND active_group = 0;
    // ReplaceItem leaves the position of the item it removed for the next AddItem.
    std::optional<POINT> replaced_position;
    std::vector<Conversation> conversations;
    HICON item_icon = 0;
    std::vector<ModuleIcon> module_icons;
    std::optional<ItemLaunch> last_launch;
    // The item of the active group a click selected, which Open and Delete act on; -1 for
    // the group itself.
    int selected_item = -1;
    // Options, as PROGMAN.INI [Settings] keeps them.
    bool auto_arrange = false;
    bool min_on_run = false;
    bool save_settings = false;
    // Open groups are cascaded rather than tiled since Cascade was chosen.
    bool cascade = false;
    // The main window's rectangle while neither minimised nor maximised.
    RECT normal_rect {};
};

// Null while Program Manager is not running.
ProgmanState* state();

// Group windows (progman_window.cpp).
int group_index_of(HWND window);
HWND create_group_window(int index);
void destroy_group_window(int index);
void layout_groups();
void show_group(int index, int show_command);
void repaint_group(int index);
// The next free cell in a group, row by row across the group window's width.
POINT next_free_position(int index);

// Starts an item of a group; Minimize on Use then minimises Program Manager.
void launch_item(int group, int item);
// Puts a group's items into cells in their order, row by row, and saves the group.
void arrange_items(int index);
// Makes a group the active one and brings it forward, restored when it was an icon.
void activate_group(int index);

// The menu bar (progman_menu.cpp): the options read from PROGMAN.INI, the pop-ups brought
// in line with the groups and options as they drop, and the commands.
void load_settings();
void init_menu_popup(HMENU popup);
void menu_command(UINT id);
// The main window's place written to [Settings] Window= when Save Settings on Exit is on.
void save_settings_on_exit();

// The program a command line starts: its first word (progman_commands.cpp).
std::string program_of(std::string const& command_line);
// An item's title when none is given: "C:\WINDOWS\DIMWELL.EXE" gives "DIMWELL".
std::string default_title(std::string const& program);

// File > New, Move, Copy and Properties with their dialogs (progman_dialogs.cpp).
void new_program_object();
void move_item();
void copy_item();
void properties();
// Whether the active group has a selected item for Move, Copy and Properties.
bool has_selected_item();

// The command language (progman_commands.cpp): true when the command was carried out.
bool execute_command(DdeCommand const& command);

// The DDE server (dde_server.cpp), called by the main window procedure.
LRESULT on_dde_initiate(HWND client, LPARAM lParam);
void on_dde_execute(HWND client, LPARAM lParam);
void on_dde_terminate(HWND client);
void terminate_conversations();
// Drops the conversations whose client window is gone.
void forget_dead_partners();

}
