// Modification times of files, as local broken-down time and as the double
// time (days since 1899-12-30) that stamps files and caches. Platform layer.
#pragma once

#include <ctime>

#include "foundation/vx_types.h"

// 1 and the file's local modification time; 0 when it cannot be examined.
int GetFileModifiedTime(const vxchar* path, tm* out);
// The modification time as a double time; 0 when it cannot be examined.
double GetFileDoubleTime(const vxchar* path);
