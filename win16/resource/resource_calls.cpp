// FindResource, LoadResource, LockResource, FreeResource, SizeofResource and LoadString over
// the registered resource tables. Loaded data is a private writable copy, as a Win16 program
// may write into a locked resource without touching the module's image.
#include "win16/resource/resource_table.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace win16 {

namespace {

    // Resource memory handles live in their own range so that they never look like the global
    // memory handles of KERNEL's allocator.
    constexpr WORD LoadedHandleBase = 0xC000;
    constexpr std::size_t MaxHandles = 0x3FFF;

    struct Loaded {
        std::vector<BYTE> data;
        int loads = 0;
    };

    struct Handles {
        std::mutex mutex;
        std::vector<ResourceEntry const*> found;
        std::vector<std::unique_ptr<Loaded>> loaded;
    };

    Handles& handles()
    {
        static Handles h;
        return h;
    }

    WORD type_of(LPCSTR type)
    {
        if (type == nullptr || !IS_INTRESOURCE(type))
            return 0;
        return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(type));
    }

    ResourceEntry const* entry_of(HRSRC handle)
    {
        auto& h = handles();
        std::lock_guard lock(h.mutex);
        if (handle == 0 || handle > h.found.size())
            return nullptr;
        return h.found[handle - 1];
    }

}

}

using namespace win16;

HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType)
{
    // FIXME: only integer resource types are kept in the tables; named types are never found.
    WORD type = type_of(lpType);
    auto const* table = resources_of_instance(hInstance);
    if (table == nullptr || type == 0)
        return 0;
    auto const* entry = find_resource_entry(*table, lpName, type);
    if (entry == nullptr)
        return 0;
    auto& h = handles();
    std::lock_guard lock(h.mutex);
    for (std::size_t i = 0; i < h.found.size(); ++i) {
        if (h.found[i] == entry)
            return static_cast<HRSRC>(i + 1);
    }
    if (h.found.size() >= MaxHandles)
        return 0;
    h.found.push_back(entry);
    h.loaded.push_back(std::make_unique<Loaded>());
    return static_cast<HRSRC>(h.found.size());
}

HGLOBAL LoadResource(HINSTANCE, HRSRC hResInfo)
{
    auto& h = handles();
    std::lock_guard lock(h.mutex);
    if (hResInfo == 0 || hResInfo > h.found.size())
        return 0;
    auto& loaded = *h.loaded[hResInfo - 1];
    if (loaded.loads++ == 0) {
        auto const* entry = h.found[hResInfo - 1];
        loaded.data.assign(entry->data, entry->data + entry->size);
    }
    return static_cast<HGLOBAL>(LoadedHandleBase + hResInfo);
}

LPVOID LockResource(HGLOBAL hResData)
{
    auto& h = handles();
    std::lock_guard lock(h.mutex);
    if (hResData <= LoadedHandleBase
        || static_cast<std::size_t>(hResData - LoadedHandleBase) > h.loaded.size())
        return nullptr;
    auto& loaded = *h.loaded[hResData - LoadedHandleBase - 1];
    if (loaded.loads == 0)
        return nullptr;
    return loaded.data.data();
}

BOOL FreeResource(HGLOBAL hResData)
{
    auto& h = handles();
    std::lock_guard lock(h.mutex);
    if (hResData <= LoadedHandleBase
        || static_cast<std::size_t>(hResData - LoadedHandleBase) > h.loaded.size())
        return TRUE;
    auto& loaded = *h.loaded[hResData - LoadedHandleBase - 1];
    if (loaded.loads == 0)
        return TRUE;
    if (--loaded.loads == 0) {
        loaded.data.clear();
        loaded.data.shrink_to_fit();
    }
    return FALSE;
}

DWORD SizeofResource(HINSTANCE, HRSRC hResInfo)
{
    auto const* entry = entry_of(hResInfo);
    return entry ? entry->size : 0;
}

// A string table block holds the 16 strings whose ids share all but the low four bits; each
// string is a length byte followed by that many bytes, without a terminator.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax)
{
    if (lpBuffer == nullptr || nBufferMax <= 0)
        return 0;
    auto const* table = resources_of_instance(hInstance);
    if (table == nullptr)
        return 0;
    auto const* block = find_resource_entry(*table, MAKEINTRESOURCE(static_cast<WORD>((uID >> 4) + 1)), 6);
    if (block == nullptr)
        return 0;
    BYTE const* p = block->data;
    BYTE const* end = block->data + block->size;
    for (UINT i = 0; i < (uID & 15); ++i) {
        if (p >= end)
            return 0;
        p += 1 + *p;
    }
    if (p >= end)
        return 0;
    std::size_t length = *p++;
    if (p + length > end)
        return 0;
    std::size_t copied = std::min<std::size_t>(length, static_cast<std::size_t>(nBufferMax - 1));
    std::memcpy(lpBuffer, p, copied);
    lpBuffer[copied] = 0;
    return static_cast<int>(copied);
}
