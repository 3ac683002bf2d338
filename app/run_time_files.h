// Where the tool finds the files it reads at run time: the machine template, the tour's
// scripts and the window front end. An installed q472 takes them from its share folder,
// found relative to the binary, so the installed tree can sit under any prefix; a q472 run
// from its build tree takes them from the source tree it was built from.
#pragma once

#include <filesystem>

namespace app {

struct RunTimeFiles {
    std::filesystem::path template_dir;
    std::filesystem::path tour_dir;
    // Where shared objects the tool loads on demand are looked for.
    std::filesystem::path plugin_dir;
    bool from_source_tree = false;
};

RunTimeFiles const& run_time_files();

// The same lookup for a binary at EXE, for tests and for the first call above.
RunTimeFiles run_time_files_for(std::filesystem::path const& exe);

}
