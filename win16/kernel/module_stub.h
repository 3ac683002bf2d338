// Executables and libraries on the simulated disks: small stub files that name one of the
// built-in modules. The loader reads the file, so a copied or renamed stub still runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {

// Every stub opens with "MZ", as a DOS executable does, then this text and the module
// name, then CR LF; the rest of the file is padding.
inline constexpr std::string_view ModuleStubTag = "Q472 module: ";
// Win16 module names are at most eight characters.
inline constexpr std::size_t ModuleNameMax = 8;

// The bytes of a stub for MODULE (upper-cased), padded with zero bytes to SIZE, or to the
// header's own length when SIZE is smaller. Empty for a name that is not a module name.
std::vector<std::uint8_t> make_module_stub(std::string_view module, std::size_t size = 0);

// The module a stub names (upper case), or nullopt for any other file.
std::optional<std::string> read_module_stub(std::span<std::uint8_t const> bytes);

// A valid module name: one to eight letters, digits or underscores.
bool is_module_name(std::string_view name);

}
