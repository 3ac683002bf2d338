// The built-in module table. Entries are never removed, so module pointers held by tasks
// and windows stay valid.
#include "win16/kernel/module.h"

#include <deque>
#include <strings.h>

namespace win16::kernel {

static std::deque<Module>& table()
{
    static std::deque<Module> modules;
    return modules;
}

Module const* register_module(Module module)
{
    for (auto& m : table()) {
        if (strcasecmp(m.name.c_str(), module.name.c_str()) == 0) {
            m.win_main = module.win_main;
            m.resources = module.resources;
            return &m;
        }
    }
    table().push_back(std::move(module));
    return &table().back();
}

Module const* find_module(char const* name)
{
    if (!name)
        return nullptr;
    for (auto& m : table()) {
        if (strcasecmp(m.name.c_str(), name) == 0)
            return &m;
    }
    return nullptr;
}

}
