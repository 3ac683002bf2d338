// Win16 resource services; declarations are added as the area is built.
#pragma once

#include <win16/types.h>
