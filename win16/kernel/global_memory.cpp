// GlobalAlloc and friends. A block belongs to the task that allocated it and goes when that
// task ends, unless it was allocated GMEM_DDESHARE: a DDE partner frees those.
#include "win16/kernel/global_memory.h"
#include "win16/kernel/task.h"
#include <windows.h>

#include <map>
#include <vector>

namespace win16::kernel {

namespace {

struct Block {
    std::vector<unsigned char> bytes;
    UINT flags = 0;
    int locks = 0;
    HTASK owner = 0;
};

std::map<HGLOBAL, Block>& blocks()
{
    static std::map<HGLOBAL, Block> table;
    return table;
}

void free_blocks_of(Task& task, bool)
{
    std::erase_if(blocks(), [&](auto const& entry) {
        return entry.second.owner == task.handle && !(entry.second.flags & GMEM_DDESHARE);
    });
}

HGLOBAL next_handle()
{
    static unsigned next = 0x4000;
    for (int tries = 0; tries < 0x3000; ++tries) {
        HGLOBAL h = static_cast<HGLOBAL>(next);
        next = next >= 0x6FFE ? 0x4000 : next + 2;
        if (!blocks().count(h))
            return h;
    }
    return 0;
}

}

size_t global_block_count() { return blocks().size(); }
void free_all_global_blocks() { blocks().clear(); }

}

using win16::kernel::blocks;

HGLOBAL GlobalAlloc(UINT fuAlloc, DWORD cbAlloc)
{
    // A real-mode 3.1 block tops out just under 16 MB; refusing beyond that also keeps a
    // wild size from exhausting the host.
    if (cbAlloc > 0xFFFFF0)
        return 0;
    HGLOBAL h = win16::kernel::next_handle();
    if (!h)
        return 0;
    win16::kernel::note_activity();
    win16::kernel::add_task_end_hook(win16::kernel::free_blocks_of);
    auto& b = blocks()[h];
    b.bytes.assign(cbAlloc ? cbAlloc : 1, 0);
    b.flags = fuAlloc;
    b.owner = GetCurrentTask();
    return h;
}

LPVOID GlobalLock(HGLOBAL hglb)
{
    auto it = blocks().find(hglb);
    if (it == blocks().end())
        return nullptr;
    ++it->second.locks;
    return it->second.bytes.data();
}

BOOL GlobalUnlock(HGLOBAL hglb)
{
    auto it = blocks().find(hglb);
    if (it == blocks().end() || it->second.locks == 0)
        return FALSE;
    return --it->second.locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL hglb)
{
    if (blocks().erase(hglb) == 0)
        return hglb;
    return 0;
}

DWORD GlobalSize(HGLOBAL hglb)
{
    auto it = blocks().find(hglb);
    return it == blocks().end() ? 0 : static_cast<DWORD>(it->second.bytes.size());
}

UINT GlobalFlags(HGLOBAL hglb)
{
    auto it = blocks().find(hglb);
    if (it == blocks().end())
        return 0;
    return static_cast<UINT>((it->second.flags & (GMEM_DDESHARE | GMEM_DISCARDABLE)) | (it->second.locks & 0xFF));
}
