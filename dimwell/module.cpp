// DIMWELL.EXE as the loader knows it: the module name, its Windows entry and its
// resources. It has no DOS program of its own; COMMAND.COM says it needs Windows.
#include "dimwell/module.h"
#include "dimwell/dialogs.h"

#include "DIMWELL_resources.h"

#include <win16/instance.h>

DECLARE_INSTANCE_DATA_SECTION;

namespace dimwell {

win16::kernel::Module const DimwellModule {
    .name = DIMWELL_MODULE,
    .win_main = WinMain,
    .resources = resources::DIMWELL,
    .instance_section = INSTANCE_DATA_SECTION,
};

}
