// The programs this build carries, made known to the loader before anything runs. A stub
// file on a simulated disk names one of them.
#pragma once

namespace app {

void register_builtin_modules();

}
