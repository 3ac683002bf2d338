// What the front end and the system's own window classes ask USER for: the cursor a
// program has set, and registering a class that belongs to the system, not to a module.
#pragma once

#include <windows.h>

namespace win16::user {

// The cursor the last SetCursor chose (0 before any); the front end shows it.
HCURSOR current_cursor();
bool is_wait_cursor(HCURSOR cursor);

// A class every module can use and that no task's end removes (dialogs, controls).
ATOM register_system_class(WNDCLASS const& wc);

}
