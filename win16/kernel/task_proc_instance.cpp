// MakeProcInstance: a proc instance is a small record naming a function and the instance
// whose data it runs with. Windows receives the record's address as the FARPROC and looks
// the record up when it calls back.
#include "win16/kernel/task.h"

#include <map>
#include <memory>

namespace win16::kernel {

namespace {

struct ProcInstance {
    FARPROC proc;
    HINSTANCE instance;
};

std::map<void const*, std::unique_ptr<ProcInstance>>& thunks()
{
    static std::map<void const*, std::unique_ptr<ProcInstance>> table;
    return table;
}

void free_thunks_of(Task& task, bool)
{
    std::erase_if(thunks(), [&](auto const& entry) { return entry.second->instance == task.instance; });
}

}

ProcBinding resolve_proc(FARPROC proc, HINSTANCE fallback)
{
    auto it = thunks().find(reinterpret_cast<void const*>(proc));
    if (it != thunks().end())
        return { it->second->proc, it->second->instance };
    return { proc, fallback };
}

size_t proc_instance_count() { return thunks().size(); }

}

FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance)
{
    using namespace win16::kernel;
    if (!lpProc)
        return nullptr;
    // A proc instance of a proc instance binds the same function again.
    ProcBinding inner = resolve_proc(lpProc, hInstance);
    add_task_end_hook(free_thunks_of);
    auto record = std::make_unique<ProcInstance>(ProcInstance { inner.proc, hInstance });
    auto key = static_cast<void const*>(record.get());
    thunks().emplace(key, std::move(record));
    return reinterpret_cast<FARPROC>(const_cast<void*>(key));
}

void FreeProcInstance(FARPROC lpProc) { win16::kernel::thunks().erase(reinterpret_cast<void const*>(lpProc)); }
