// INSTALL.EXE as the loader knows it: the module name, its Windows entry, the DOS program
// that COMMAND.COM runs from the same file, and its resources.
#include "install/module.h"
#include "dospart/dos_programs.h"
#include "install/install.h"

#include "INSTALL_resources.h"

namespace install {

win16::kernel::Module const InstallModule {
    .name = INSTALL_MODULE,
    .win_main = WinMain,
    .dos_main = InstallDosMain,
    .resources = resources::INSTALL,
};

}
