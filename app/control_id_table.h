// The programs' control identifiers by name, generated at build time from the headers their
// resource scripts share, so that the script help cannot drift from the dialogs.
#pragma once

#include <string_view>
#include <vector>

namespace app {

struct ControlIdName {
    std::string_view program;
    std::string_view name;
    int id;
};

std::vector<ControlIdName> const& control_id_names();

}
