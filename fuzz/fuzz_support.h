// What the fuzz targets share: a failed invariant that stops the run loudly (in the libFuzzer
// build and in the corpus replay alike), the input cut into parts, and a scratch folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

// An invariant the target states: breaking it is a finding just as a crash is.
#define FUZZ_CHECK(cond, what)                                                                               \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "fuzz invariant broken at %s:%d: %s\n  %s\n", __FILE__, __LINE__, #cond,    \
                std::string(what).c_str());                                                                  \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

namespace fuzz {

inline std::string_view as_text(std::uint8_t const* data, std::size_t size)
{
    return { reinterpret_cast<char const*>(data), size };
}

// The input's parts between separator lines ("\n%%\n"), at most `count` of them; the last
// part takes the rest. Missing parts are empty.
inline std::vector<std::string> split_parts(std::string_view input, std::size_t count)
{
    static constexpr std::string_view separator = "\n%%\n";
    std::vector<std::string> parts;
    while (parts.size() + 1 < count) {
        auto at = input.find(separator);
        if (at == std::string_view::npos)
            break;
        parts.emplace_back(input.substr(0, at));
        input.remove_prefix(at + separator.size());
    }
    parts.emplace_back(input);
    parts.resize(count);
    return parts;
}

inline std::vector<std::string> split_lines(std::string_view text, std::size_t most)
{
    std::vector<std::string> lines;
    while (!text.empty() && lines.size() < most) {
        auto at = text.find('\n');
        lines.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos)
            break;
        text.remove_prefix(at + 1);
    }
    return lines;
}

inline void write_file(std::filesystem::path const& p, std::string_view bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(std::filesystem::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One scratch folder per process under TMPDIR, removed when the process ends normally.
class Scratch {
public:
    explicit Scratch(char const* name)
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / (std::string("q472-fuzz-") + name + "-XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) {
            std::perror("q472 fuzz: mkdtemp");
            std::abort();
        }
        m_root = tmpl;
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    std::filesystem::path const& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size);
