// INSTALL.EXE as the loader knows it: the module name, its Windows entry and its resources.
// The DOS part of the same file is InstallDosMain, which the tool registers under this name.
#include "install/install.h"

#include "INSTALL_resources.h"
#include "win16/kernel/module_registry.h"
#include "win16/resource/resource_table.h"

namespace install {

static int RegisterInstall()
{
    win16::register_resource_module(INSTALL_MODULE, resources::INSTALL());
    win16::kernel::register_builtin(
        { .name = INSTALL_MODULE, .win_main = WinMain, .resources = &resources::INSTALL() });
    return 1;
}

// Registered when the program is linked in, as a built-in module is; the build keeps this
// object in every binary that links the installer.
extern "C" {
int nInstallModuleRegistered = RegisterInstall();
}

}
