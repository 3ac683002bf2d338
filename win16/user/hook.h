// Message hooks: chains of hook procedures per type, newest first, system-wide or for one
// task, called in the task that takes the input.
#pragma once

#include "win16/kernel/task.h"
#include <windows.h>

namespace win16::user {

// Runs the keyboard or mouse chain for an input message about to be returned; true when a
// hook threw the message away.
bool input_hooks_discard(MSG const& msg, bool removing, int hit_test);
void remove_hooks_of(kernel::Task& task);
size_t hook_count();

}
