// A resource name taken from a map reduced to one plain file name, for the
// copies of map resources written beside the map or into a folder given.
// Map data layer.
#pragma once

#include <cstddef>

// Separators and the characters file systems refuse become '_', so a copy
// can only land in its folder itself; false for an empty name, a name of
// dots alone or one that does not fit in size.
bool VxSafeResourceFileName(const char* name, char* out, size_t size);
