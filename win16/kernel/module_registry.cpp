// The merged records of the built-in modules. Records are never removed, so pointers to
// them stay valid for the life of the process.
#include "win16/kernel/module_registry.h"

#include <deque>
#include <string>
#include <strings.h>

namespace win16::kernel {

namespace {

    struct Record {
        std::string name;
        BuiltinModule module;
    };

    // The function-local static is built on the first call, so registrars that run during static
    // initialisation can use the table whatever order their source files start in. A deque keeps
    // its elements in place on push_back, which both the returned pointers and the name pointers
    // inside the records rely on.
    std::deque<Record>& records()
    {
        static std::deque<Record> all;
        return all;
    }

}

void register_builtin(BuiltinModule const& module)
{
    if (!module.name)
        return;
    Record* record = nullptr;
    // Names are unique ignoring case, because a record is added only when this search finds none.
    for (auto& r : records())
        if (strcasecmp(r.name.c_str(), module.name) == 0)
            record = &r;
    if (!record) {
        records().push_back({ module.name, {} });
        record = &records().back();
        for (char& c : record->name)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        // Set only once the string is in the deque, since moving a short string can change its
        // address.
        record->module.name = record->name.c_str();
    }
    BuiltinModule& m = record->module;
    if (module.win_main)
        m.win_main = module.win_main;
    if (module.dos_main)
        m.dos_main = module.dos_main;
    // Merging can turn this flag on but not off.
    if (module.library)
        m.library = true;
    if (module.lib_main)
        m.lib_main = module.lib_main;
    if (module.wep)
        m.wep = module.wep;
    // Only the span is copied, so the export array must outlive the record.
    if (!module.exports.empty())
        m.exports = module.exports;
    if (module.resources)
        m.resources = module.resources;
    if (m.win_main || m.resources) {
        Module const* known = find_module(m.name);
        register_module({ m.name, m.win_main ? m.win_main : (known ? known->win_main : nullptr),
            m.resources ? m.resources : (known ? known->resources : nullptr) });
    }
}

BuiltinModule const* find_builtin(char const* name)
{
    if (!name)
        return nullptr;
    for (auto& r : records())
        if (strcasecmp(r.name.c_str(), name) == 0)
            return &r.module;
    return nullptr;
}

}
