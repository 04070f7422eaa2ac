// Start-up's check that the data folder takes writes. A folder that does not
// is used as it is, but said once at start-up, on the trace and on the
// standard error stream (the log itself lives in that folder). Shell layer.
#pragma once

#include "foundation/vx_types.h"

// Creates and removes a probe file in folder (a path ending in a separator);
// when that fails, traces "data folder '<folder>' is not writable (<reason>):
// ..." and returns false.
bool VxCheckDataFolderWritable(const vxchar* folder);
