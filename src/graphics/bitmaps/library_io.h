// The file and message services the library's loaders share: opening a
// file by wide path for binary reading, and the debug output their failure
// texts go to (which writes nowhere on this platform). Graphics layer.
#pragma once

#include <cstdio>

#include "foundation/vx_types.h"

// Null when the file cannot be opened; the name is matched without regard
// to letter case, as every file opened for reading.
FILE* internal_loadFile(const vxchar* path);
void internal_debugOutput(const vxchar* text);
