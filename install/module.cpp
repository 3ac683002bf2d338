// INSTALL.EXE as the loader knows it: the module name, its Windows entry, the DOS program
// that COMMAND.COM runs from the same file, and its resources.
#include "install/module.h"
#include "dospart/dos_programs.h"
#include "install/install.h"

#include "INSTALL_resources.h"

#include <win16/instance.h>

DECLARE_INSTANCE_DATA_SECTION;

namespace install {

win16::kernel::Module const InstallModule {
    .name = INSTALL_MODULE,
    .win_main = WinMain,
    .dos_main = InstallDosMain,
    .resources = resources::INSTALL,
    .instance_section = INSTANCE_DATA_SECTION,
};

}
