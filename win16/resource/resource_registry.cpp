// The process-wide registry of resource modules and the matching of Win16 resource names.
// Tasks may run on host threads, so the registry is guarded even though one task runs at a time.
#include "win16/resource/resource_table.h"
#include "win16/kernel/module.h"
#include "win16/kernel/task.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace win16 {

namespace {

    // Registration, removal and lookup pass module names through here, so "ProgMan" and "PROGMAN"
    // reach the same map key. Bytes outside a-z stay as they are, whatever the locale.
    std::string upper_ascii(std::string_view s)
    {
        std::string out(s);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        return out;
    }

    // One mutex guards both the map and the resolver. The map borrows its tables and never frees
    // them.
    struct Registry {
        std::mutex mutex;
        std::map<std::string, ResourceTable const*> modules;
        InstanceModuleResolver resolver;
    };

    // The local static is built on first use, so a table can be registered during static
    // initialization in another source file.
    Registry& registry()
    {
        static Registry r;
        return r;
    }

    bool equal_ignoring_case(char const* a, char const* b)
    {
        for (;; ++a, ++b) {
            char ca = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 'a' + 'A') : *a;
            char cb = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 'a' + 'A') : *b;
            if (ca != cb)
                return false;
            // Reached only when both characters are equal, so a zero here means both strings ended
            // together. "ICON" against "ICONS" has already failed at 0 versus 'S'.
            if (ca == 0)
                return true;
        }
    }

    // "#123" stands for the integer id 123; anything else after '#' is an ordinary name.
    bool parse_hash_id(char const* name, WORD& id)
    {
        if (name[0] != '#' || name[1] == 0)
            return false;
        unsigned long value = 0;
        for (char const* p = name + 1; *p; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            // The range test after each digit keeps the value from wrapping on long input.
            // "#65536" is refused and then compared as an ordinary name; id is written only on
            // success.
            value = value * 10 + static_cast<unsigned long>(*p - '0');
            if (value > 0xFFFF)
                return false;
        }
        id = static_cast<WORD>(value);
        return true;
    }

}

void register_resource_module(std::string_view module, ResourceTable const& table)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.modules[upper_ascii(module)] = &table;
}

void unregister_resource_module(std::string_view module)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.modules.erase(upper_ascii(module));
}

ResourceTable const* find_resource_module(std::string_view module)
{
    std::string name = upper_ascii(module);
    {
        // The lock ends with this block, so the call into the kernel below runs without it. A
        // registered table takes precedence over the built-in one.
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.modules.find(name);
        if (it != r.modules.end())
            return it->second;
    }
    // Otherwise the resources are those of the built-in module of that name.
    auto const* record = kernel::find_module(name.c_str());
    return record && record->resources ? &record->resources() : nullptr;
}

void set_instance_module_resolver(InstanceModuleResolver resolver)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.resolver = std::move(resolver);
}

ResourceTable const* resources_of_instance(HINSTANCE instance)
{
    InstanceModuleResolver resolver;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        // The resolver is copied out and called unlocked: the mutex is not recursive, so a
        // resolver that used this registry would otherwise lock it twice.
        resolver = r.resolver;
    }
    std::string module;
    if (resolver) {
        // An empty answer from the resolver is final; the task lookup is used only when no
        // resolver is set.
        module = resolver(instance);
    } else if (auto* task = kernel::find_task_by_instance(instance); task && task->module) {
        // Without a resolver of the loader's, an instance is a running task's.
        module = task->module->name;
    }
    if (module.empty())
        return nullptr;
    return find_resource_module(module);
}

bool resource_name_matches(ResourceEntry const& entry, LPCSTR name)
{
    if (name == nullptr)
        return false;
    if (IS_INTRESOURCE(name)) {
        auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
        return entry.name == nullptr && entry.id == id;
    }
    WORD id = 0;
    // "#12" matches only an unnamed entry with id 12, while "#12A" fails to parse and is compared
    // as a name.
    if (parse_hash_id(name, id))
        return entry.name == nullptr && entry.id == id;
    return entry.name != nullptr && equal_ignoring_case(entry.name, name);
}

ResourceEntry const* find_resource_entry(ResourceTable const& table, LPCSTR name, WORD type)
{
    // The first match in table order wins if there are duplicates. The result points into the
    // table itself, which lets FindResource recognise an entry by its address.
    for (auto const& entry : table.items()) {
        if (entry.type == type && resource_name_matches(entry, name))
            return &entry;
    }
    return nullptr;
}

ResourceEntry const* find_module_resource(std::string_view module, LPCSTR name, WORD type)
{
    auto const* table = find_resource_module(module);
    return table ? find_resource_entry(*table, name, type) : nullptr;
}

}
