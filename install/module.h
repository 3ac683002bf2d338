// INSTALL.EXE as the loader knows it.
#pragma once

#include "win16/kernel/module.h"

namespace install {

extern win16::kernel::Module const InstallModule;

}
