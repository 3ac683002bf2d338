// The built-in module table. Entries are never removed, so module pointers held by tasks,
// windows and loaded modules stay valid; a replaced entry changes in place.
#include "win16/kernel/module.h"
#include "win16/kernel/loader.h"

#include <deque>
#include <string>
#include <strings.h>

namespace win16::kernel {

namespace {

    struct Entry {
        std::string name;
        Module module;
    };

    std::deque<Entry>& table()
    {
        static std::deque<Entry> entries = [] {
            std::deque<Entry> e;
            e.push_back({ command_module().name, command_module() });
            e.back().module.name = e.back().name.c_str();
            return e;
        }();
        return entries;
    }

}

Module const* register_module(Module const& module)
{
    if (!module.name)
        return nullptr;
    for (auto& e : table()) {
        if (strcasecmp(e.name.c_str(), module.name) == 0) {
            e.module = module;
            e.module.name = e.name.c_str();
            return &e.module;
        }
    }
    table().push_back({ module.name, module });
    table().back().module.name = table().back().name.c_str();
    return &table().back().module;
}

Module const* find_module(char const* name)
{
    if (!name)
        return nullptr;
    for (auto& e : table()) {
        if (strcasecmp(e.name.c_str(), name) == 0)
            return &e.module;
    }
    return nullptr;
}

}
