// VxReplaceFile: the durable way a whole file is saved: written beside the
// target, flushed to disk and renamed over it, so a failure never leaves a
// half-written target. Foundation layer.
#pragma once
#include <cstddef>
#include "foundation/vx_types.h"

// 1 when path holds exactly the size bytes of data afterwards; 0 with the
// target untouched and no temporary file left otherwise.
int VxReplaceFile(const vxchar* path, const void* data, size_t size);
