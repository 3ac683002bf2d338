// How the compiler's stages report a fault in an input: an exception carrying
// "file:line: message", caught where a compile call returns its result.
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

struct CompileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail_at(std::string const& file, int line, std::string const& message)
{
    throw CompileError(file + ":" + std::to_string(line) + ": " + message);
}

}
