// Registers the standard control classes as system classes, available to every task.
#include "win16/user/controls/control.h"

namespace win16::user {

// Walks a table of class names, procedures and styles and registers each one through
// register_system_class, passing over names that GetClassInfo already finds, which makes a
// repeated call harmless.
void register_system_controls()
{
    struct ClassRow {
        char const* name;
        WNDPROC proc;
        UINT style;
        int extra;
    };
    static constexpr ClassRow rows[] = {
        { "BUTTON", controls::button_proc, CS_DBLCLKS | CS_PARENTDC, 0 },
        { "STATIC", controls::static_proc, CS_PARENTDC, 0 },
        { "EDIT", controls::edit_proc, CS_DBLCLKS | CS_PARENTDC, 0 },
        { "COMBOBOX", controls::combo_proc, CS_DBLCLKS | CS_PARENTDC, 0 },
        { "ComboLBox", controls::combo_list_proc, CS_SAVEBITS, 2 },
        { "SCROLLBAR", controls::scrollbar_proc, CS_DBLCLKS | CS_PARENTDC, 0 },
    };
    for (auto const& row : rows) {
        WNDCLASS probe {};
        if (GetClassInfo(0, row.name, &probe))
            continue;
        WNDCLASS wc {};
        wc.style = row.style;
        wc.lpfnWndProc = row.proc;
        // Only the combo box's list window asks for extra bytes, two of them; the other classes
        // keep none in the window itself.
        wc.cbWndExtra = row.extra;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = row.name;
        register_system_class(wc);
    }
}

}
