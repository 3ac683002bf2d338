// Everything the programs use of the adapter access layer.
#pragma once

#include "s3/adapter_id.h"
#include "s3/crtc_ext.h"
#include "s3/ddc_bus.h"
#include "s3/ddc_lines.h"
#include "s3/edid_report.h"
#include "s3/frequency_list.h"
#include "s3/mode_state.h"
#include "s3/refresh_fields.h"
