// Win16 ctl3d services; declarations are added as the area is built.
#pragma once

#include <win16/types.h>
