// The Win16 API as the programs see it: Windows 3.1 names, types, constants and free
// functions. Each area keeps its declarations in its own header below.
#pragma once

#include <win16/types.h>
#include <win16/styles.h>
#include <win16/kernel.h>
#include <win16/file.h>
#include <win16/profile.h>
#include <win16/lzexpand.h>
#include <win16/resource.h>
#include <win16/user.h>
#include <win16/controls.h>
#include <win16/gdi.h>
#include <win16/dialog.h>
#include <win16/ctl3d.h>
