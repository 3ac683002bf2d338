// Global memory blocks behind HGLOBAL handles. Blocks never move, so a lock is a pointer
// that stays valid until GlobalFree; the lock count is kept for GlobalFlags.
#pragma once

#include <cstddef>

namespace win16::kernel {

// Blocks currently allocated (tests use it to show that nothing is left behind).
size_t global_block_count();
// Frees every block, shared ones included: the end of a Windows session.
void free_all_global_blocks();

}
