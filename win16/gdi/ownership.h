// Which task made each GDI object, so that a test can show a painting routine leaks
// nothing and the end of a task or session leaves no object behind.
#pragma once

#include <win16/types.h>

namespace win16::gdi {

// The kernel tells GDI which task is running; without it every object belongs to task 0.
using TaskQuery = HTASK (*)();
void set_task_query(TaskQuery query);

// Pens, brushes, fonts and bitmaps made by `task` and not yet deleted (stock objects never
// count). DCs are counted apart: those opened by USER and by CreateCompatibleDC.
int live_object_count(HTASK task);
int live_object_count();
int live_dc_count();

// Deletes every DC and object `task` still owns, deselecting them first; for the end of a
// task. Returns how many objects went.
int release_task_objects(HTASK task);

// Gives an object to no task: a library that shares one object among all the tasks using
// it (as a DLL's own data would) must not lose it when the task that happened to make it
// ends. The library deletes it itself.
void disown_object(HGDIOBJ object);

}
