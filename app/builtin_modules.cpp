// Registration of the built-in modules. The programs live in static libraries, so each is
// named here once; otherwise the linker would leave out a program nothing else calls.
#include "app/builtin_modules.h"
#include "dimwell/dialogs.h"
#include "win16/percent/percent.h"
#include "win16/progman/progman.h"

namespace app {

void register_builtin_modules()
{
    win16::progman::progman_module();
    win16::percent::register_percent_module();
    dimwell::RegisterDimwellModule();
}

}
