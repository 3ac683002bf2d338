// The programs this build carries, each named once by its module record. A stub file on a
// simulated disk names one of them; the stand-in's own modules come with it.
#include "app/builtin_modules.h"
#include "dimwell/module.h"
#include "install/module.h"
#include "vqmode/module.h"
#include "win16/host/programs.h"

namespace app {

namespace {

    win16::kernel::Module const* const Programs[] = {
        &vqmode::Vq472aModule,
        &install::InstallModule,
        &dimwell::DimwellModule,
    };

}

void register_builtin_modules() { win16::host::add_modules(Programs); }

}
