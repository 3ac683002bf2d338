// A module's compiled resources as the build emits them, and the registry that finds a
// module's table by name or through an instance handle.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace win16 {

// One resource in its Win16 binary form. Named resources keep their name in upper case and
// an id of 0; numbered ones have a null name.
struct ResourceEntry {
    WORD type;
    WORD id;
    char const* name;
    BYTE const* data;
    DWORD size;
};

struct ResourceTable {
    ResourceEntry const* entries = nullptr;
    std::size_t count = 0;

    std::span<ResourceEntry const> items() const { return { entries, count }; }
};

// Adds or replaces the table of a module; module names compare ignoring case. The table must
// outlive its registration (the generated tables are static). A module without a table of
// its own here has the resources of its built-in module record.
void register_resource_module(std::string_view module, ResourceTable const& table);
void unregister_resource_module(std::string_view module);
ResourceTable const* find_resource_module(std::string_view module);

// The owner of instances tells this layer which module an instance belongs to; an empty
// name means the handle is unknown.
using InstanceModuleResolver = std::function<std::string(HINSTANCE)>;
void set_instance_module_resolver(InstanceModuleResolver resolver);
ResourceTable const* resources_of_instance(HINSTANCE instance);

// Matches a Win16 name argument (an integer resource, "#123" or a name) against an entry.
bool resource_name_matches(ResourceEntry const& entry, LPCSTR name);
ResourceEntry const* find_resource_entry(ResourceTable const& table, LPCSTR name, WORD type);
ResourceEntry const* find_module_resource(std::string_view module, LPCSTR name, WORD type);

}
