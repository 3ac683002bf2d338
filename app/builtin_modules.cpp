// The programs this build carries, each named once by its module record. A stub file on a
// simulated disk names one of them; Windows' own modules (COMMAND, PROGMAN) come with the
// platform.
#include "app/builtin_modules.h"
#include "dimwell/module.h"
#include "install/module.h"
#include "vqmode/module.h"
#include "win16/percent/percent.h"

namespace app {

namespace {

    win16::kernel::Module const* const Programs[] = {
        &vqmode::Vq472aModule,
        &install::InstallModule,
        &dimwell::DimwellModule,
        &win16::percent::PercentModule,
    };

}

void register_builtin_modules()
{
    for (auto const* program : Programs)
        win16::kernel::register_module(*program);
}

}
