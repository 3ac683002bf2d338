// VQ472A.EXE as the loader knows it: the module name, its Windows entry, the DOS program
// that COMMAND.COM runs from the same file, and its resources.
#include "vqmode/module.h"
#include "dospart/dos_programs.h"
#include "vqmode/vqmode.h"

#include "VQ472A_resources.h"

#include <win16/instance.h>

DECLARE_INSTANCE_DATA_SECTION;

namespace vqmode {

win16::kernel::Module const Vq472aModule {
    .name = VQMODE_MODULE,
    .win_main = WinMain,
    .dos_main = Vq472aDosMain,
    .resources = resources::VQ472A,
    .instance_section = INSTANCE_DATA_SECTION,
};

}
