// VQ472A.EXE as the loader knows it.
#pragma once

#include "win16/kernel/module.h"

namespace vqmode {

extern win16::kernel::Module const Vq472aModule;

}
