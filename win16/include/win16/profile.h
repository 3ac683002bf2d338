// Win16 profile services; declarations are added as the area is built.
#pragma once

#include <win16/types.h>
