// The build-time compiler of resource scripts and text tables: the parts the command-line
// tool and the tests share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct SourceFile {
    std::string path;
    int code_page = 1252;
};

struct CompiledResource {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    // Upper case; empty for a numbered resource.
    std::string name;
    std::vector<std::uint8_t> data;
    // "file:line" of the statement, for messages about duplicates.
    std::string origin;
};

struct CompiledText {
    std::string name;
    int code_page = 1252;
    std::vector<std::uint8_t> bytes;
    std::string origin;
};

struct ResourceResult {
    bool ok = false;
    // "file:line: message" when not ok.
    std::string error;
    std::vector<CompiledResource> resources;
    std::vector<std::string> files_read;
};

struct TextResult {
    bool ok = false;
    std::string error;
    std::vector<CompiledText> texts;
    std::vector<std::string> files_read;
};

// Compiles the scripts of one module; string tables of all files merge into one set of blocks.
ResourceResult compile_resources(
    std::vector<SourceFile> const& files, std::vector<std::string> const& include_dirs);
TextResult compile_texts(std::vector<std::string> const& files);

// The generated C++ for a module's table, and the header that declares resources::MODULE().
std::string emit_resource_source(std::string const& module, std::string const& header_name,
    std::vector<CompiledResource> const& resources);
std::string emit_resource_header(std::string const& module);
std::string emit_text_source(std::string const& header_name, std::vector<CompiledText> const& texts);
std::string emit_text_header(std::vector<CompiledText> const& texts);

// The C identifier a module name becomes in generated code.
std::string module_identifier(std::string const& module);

}
