/*
 * Reads and writes whole files in binary mode, so line endings pass unchanged, and splits or
 * searches the resulting texts. The scratch folder is created in its constructor and removed in
 * its destructor.
 */
#include "testsupport/files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace q472_testing {

std::string read_text(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text(fs::path const& path, std::string const& text)
{
    // A bare file name has no folder to create.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> lines_of(std::string const& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b". A carriage return
    // stays at the end of its line.
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

std::vector<std::string> lines_starting(std::string const& text, std::string const& prefix)
{
    std::vector<std::string> out;
    for (auto& l : lines_of(text))
        if (l.starts_with(prefix))
            out.push_back(std::move(l));
    return out;
}

std::size_t count_of(std::string const& text, std::string const& what)
{
    std::size_t n = 0;
    // Moving on by one character finds overlaps: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

ScratchDir::ScratchDir(std::string const& tag)
{
    // mkdtemp replaces the six X characters in place, so the name is a writable string and is read
    // back afterwards.
    std::string name = (fs::temp_directory_path() / ("q472-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("cannot make a scratch folder under " + fs::temp_directory_path().string());
    m_path = name;
}

ScratchDir::~ScratchDir()
{
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

}
