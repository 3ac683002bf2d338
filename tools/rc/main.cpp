// q472_rc: the build's resource and text compiler.
//   q472_rc resources --module NAME --source OUT.cpp --header OUT.h [--depfile D] [-I DIR]... FILE.rc:CP...
//   q472_rc texts --source OUT.cpp --header OUT.h [--depfile D] FILE.texts...
// Faults are printed as "file:line: error: message"; no output is written then.
#include "pc/file_io.h"
#include "tools/rc/compiler.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Turns the command line into one compile call and writes its results. Arguments are sorted into
// options and inputs, the mode picks the compiler and emitter functions, and both modes fill the
// same source text, header text and list of files read, which the common tail writes out. The
// dependency file comes last, after both outputs have been written. The exit status is 0 on
// success, 1 when compiling or writing fails and 2 for a wrong command line.
bool write_file(std::string const& path, std::string const& content)
{
    std::string error;
    if (pc::write_file_atomically(path, content, error))
        return true;
    std::cerr << "q472_rc: " << error << "\n";
    return false;
}

std::string depfile_escape(std::string const& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#')
            out.push_back('\\');
        if (c == '$')
            out.push_back('$');
        out.push_back(c);
    }
    return out;
}

int usage()
{
    std::cerr << "usage: q472_rc resources --module NAME --source OUT.cpp --header OUT.h [--depfile FILE] "
                 "[-I DIR]... FILE.rc:CODEPAGE...\n"
                 "       q472_rc texts --source OUT.cpp --header OUT.h [--depfile FILE] FILE.texts...\n";
    return 2;
}

// Inserts the word "error" after the position, so "x.rc:12: bad" prints as "x.rc:12: error: bad".
// The search is for a colon with a space, which passes over the colon before the line number. A
// message without that pair is printed as it is.
void report(std::string const& error)
{
    auto colon = error.find(": ");
    if (colon == std::string::npos)
        std::cerr << error << "\n";
    else
        std::cerr << error.substr(0, colon) << ": error: " << error.substr(colon + 2) << "\n";
}

}

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    std::string mode = argv[1];
    std::string module, source, header, depfile;
    std::vector<std::string> includes, inputs;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and advances i, so the loop does not see the value as an
        // option or input. At the end of the arguments it ends the program with status 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "q472_rc: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--module")
            module = value();
        else if (a == "--source")
            source = value();
        else if (a == "--header")
            header = value();
        else if (a == "--depfile")
            depfile = value();
        else if (a == "-I")
            includes.push_back(value());
        else if (a.rfind("-I", 0) == 0)
            includes.push_back(a.substr(2));
        else
            inputs.push_back(a);
    }
    if (source.empty() || header.empty() || inputs.empty())
        return usage();
    // The emitter gets the file name without its folder, so the generated source does not depend
    // on the output path given here.
    std::string header_name = std::filesystem::path(header).filename().string();

    std::string source_text, header_text;
    std::vector<std::string> files_read;
    if (mode == "resources") {
        // The module name is required in this mode alone; texts mode does not use it.
        if (module.empty())
            return usage();
        std::vector<rc::SourceFile> files;
        for (auto const& input : inputs) {
            // The last colon is the separator, so a path may contain colons itself: "C:/a.rc:950"
            // splits into "C:/a.rc" and 950.
            auto colon = input.rfind(':');
            if (colon == std::string::npos) {
                std::cerr << "q472_rc: " << input << ": give the code page after a colon, e.g. " << input
                          << ":1252\n";
                return 2;
            }
            std::string cp = input.substr(colon + 1);
            // std::stoi would accept "950x" as 950 and throw on text without digits, so other
            // characters are refused first.
            if (cp.empty() || cp.find_first_not_of("0123456789") != std::string::npos) {
                std::cerr << "q472_rc: " << input << ": the code page must be a number (1252, 950 or 932)\n";
                return 2;
            }
            files.push_back({ input.substr(0, colon), std::stoi(cp) });
        }
        auto result = rc::compile_resources(files, includes);
        if (!result.ok) {
            report(result.error);
            return 1;
        }
        source_text = rc::emit_resource_source(module, header_name, result.resources);
        header_text = rc::emit_resource_header(module);
        files_read = result.files_read;
    } else if (mode == "texts") {
        auto result = rc::compile_texts(inputs);
        if (!result.ok) {
            report(result.error);
            return 1;
        }
        source_text = rc::emit_text_source(header_name, result.texts);
        header_text = rc::emit_text_header(result.texts);
        files_read = result.files_read;
    } else {
        return usage();
    }

    // The header goes first; if it fails, the source is not attempted.
    if (!write_file(header, header_text) || !write_file(source, source_text)) {
        std::cerr << "q472_rc: cannot write " << source << " or " << header << "\n";
        return 1;
    }
    if (!depfile.empty()) {
        // The generated source is the one target of the rule; the header is not listed.
        std::string deps = depfile_escape(source) + ":";
        std::vector<std::string> listed;
        for (auto const& f : files_read) {
            // A file can be reported as read more than once; it is listed once, at its first
            // place.
            if (std::find(listed.begin(), listed.end(), f) != listed.end())
                continue;
            listed.push_back(f);
            // Puts each prerequisite on a line of its own, joined by a backslash before the line
            // break.
            deps += " \\\n  " + depfile_escape(f);
        }
        deps += "\n";
        if (!write_file(depfile, deps)) {
            std::cerr << "q472_rc: cannot write " << depfile << "\n";
            return 1;
        }
    }
    return 0;
}
