// Text tables: UTF-8 texts by name, each section in its own code page, for the programs'
// message texts, disk labels and DDE command templates.
//
//   # a comment
//   [950]
//   CAPTION_SETUP = "Vistrel Q472 系統設定"
//
// Texts before any section are in code page 1252. Adjacent quoted pieces join into one text.
#include "tools/rc/code_page.h"
#include "tools/rc/compiler.h"
#include "tools/rc/diagnostics.h"

#include <fstream>
#include <map>

namespace rc {

namespace {

    // Turns text table files into named byte strings, each in the code page of its section.
    // compile_texts goes through the files in the given order, line by line, and hands the part
    // after = to read_value; the UTF-8 text that comes back is converted to the code page in force
    // at that line. Names must be unique across the whole list of files. The first CompileError
    // ends the run and comes back as the result's error, with no texts.
    std::string trim(std::string const& s)
    {
        auto b = s.find_first_not_of(" \t");
        if (b == std::string::npos)
            return {};
        auto e = s.find_last_not_of(" \t");
        return s.substr(b, e - b + 1);
    }

    bool is_identifier(std::string const& s)
    {
        // The cast matters for non-ASCII input: a UTF-8 byte above 0x7F can be negative as a plain
        // char, which isdigit and isalnum do not accept. An empty name, from a line that starts
        // with =, is refused here too.
        if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])))
            return false;
        for (char c : s) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                return false;
        }
        return true;
    }

    // Reads the quoted pieces after '='; escapes are \\ \" \n \r \t.
    std::string read_value(std::string const& rest, std::string const& file, int line)
    {
        std::string out;
        std::size_t i = 0;
        // Tells an empty text from a missing one: NAME = "" gives an empty string, while NAME =
        // with nothing behind it fails after the loop.
        bool any = false;
        for (;;) {
            while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t'))
                ++i;
            if (i >= rest.size())
                break;
            // Only blanks and tabs may stand between or after the pieces, so a # comment behind a
            // text is an error.
            if (rest[i] != '"')
                fail_at(file, line, "expected a text in double quotes after =");
            ++i;
            any = true;
            for (;;) {
                if (i >= rest.size())
                    fail_at(file, line, "text not closed before the end of the line");
                char c = rest[i++];
                if (c == '"')
                    break;
                // The character after a backslash is consumed here, so an escaped quote never
                // reaches the test above that closes the piece.
                if (c == '\\') {
                    if (i >= rest.size())
                        fail_at(file, line, "text not closed before the end of the line");
                    char e = rest[i++];
                    switch (e) {
                    case '\\':
                        out.push_back('\\');
                        break;
                    case '"':
                        out.push_back('"');
                        break;
                    case 'n':
                        out.push_back('\n');
                        break;
                    case 'r':
                        out.push_back('\r');
                        break;
                    case 't':
                        out.push_back('\t');
                        break;
                    default:
                        fail_at(file, line,
                            std::string("unknown escape \\") + e + "; write \\\\ for a backslash");
                    }
                    continue;
                }
                out.push_back(c);
            }
        }
        if (!any)
            fail_at(file, line, "expected a text in double quotes after =");
        return out;
    }

}

TextResult compile_texts(std::vector<std::string> const& files)
{
    TextResult result;
    // Maps each name to the path:line of its definition. It lives outside the file loop so that a
    // name repeated in another file is caught as well.
    std::map<std::string, std::string> seen;
    try {
        for (auto const& path : files) {
            std::ifstream in(path, std::ios::binary);
            if (!in)
                throw CompileError(path + ": cannot be read");
            // Added once the file is open, so after a bad line the list still includes the file
            // that holds it.
            result.files_read.push_back(path);
            // Set again for each file: a section does not carry over into the next one.
            int code_page = 1252;
            std::string raw;
            int number = 0;
            while (std::getline(in, raw)) {
                ++number;
                // The binary stream can leave the CR of a CRLF line end in place. trim strips only
                // blanks and tabs, so a CR kept here would follow the closing quote and make
                // read_value fail.
                if (!raw.empty() && raw.back() == '\r')
                    raw.pop_back();
                std::string line = trim(raw);
                // Only a # that comes first on the line starts a comment; inside a text, as in
                // "Disk #1", it is kept.
                if (line.empty() || line[0] == '#')
                    continue;
                if (line[0] == '[') {
                    if (line.back() != ']')
                        fail_at(path, number, "a section line is [1252], [950] or [932]");
                    std::string cp = trim(line.substr(1, line.size() - 2));
                    if (cp.empty() || cp.find_first_not_of("0123456789") != std::string::npos
                        || !is_supported_code_page(std::stoi(cp)))
                        fail_at(path, number, "code page " + cp + " is not one of 1252, 950 and 932");
                    code_page = std::stoi(cp);
                    continue;
                }
                // The first = ends the name, so a text may itself contain =.
                auto eq = line.find('=');
                if (eq == std::string::npos)
                    fail_at(path, number, "expected NAME = \"text\"");
                std::string name = trim(line.substr(0, eq));
                if (!is_identifier(name))
                    fail_at(path, number, "\"" + name + "\" is not a valid C name for a text");
                std::string origin = path + ":" + std::to_string(number);
                auto prev = seen.find(name);
                if (prev != seen.end())
                    fail_at(
                        path, number, "text " + name + " is defined twice; the first is at " + prev->second);
                std::string value = read_value(line.substr(eq + 1), path, number);
                // No escape produces a NUL, but a raw one in the file would pass through getline
                // and read_value.
                if (value.find('\0') != std::string::npos)
                    fail_at(path, number, "a text cannot hold a NUL byte");
                auto bytes = convert_from_utf8(value, code_page);
                if (!bytes)
                    fail_at(path, number,
                        "the text of " + name + " cannot be written in code page "
                            + std::to_string(code_page));
                seen[name] = origin;
                result.texts.push_back({ name, code_page, std::move(*bytes), origin });
            }
        }
        result.ok = true;
    } catch (CompileError const& e) {
        result.error = e.what();
        // Drops the texts converted before the error, including those of earlier files, so no
        // partial table is returned; files_read stays.
        result.texts.clear();
    }
    return result;
}

}
