// Entry names of archives and containers turned into paths: a name becomes
// a path only when it stays inside the folder it is extracted to.
// Datafiles layer.
#pragma once

#include "foundation/text/wide_string.h"

// False for an empty or absolute name (a leading separator or a drive
// letter), a ".." part, or a control character; either separator counts.
// Sub-folders ("a/b.txt") are fine.
bool VxIsSafeEntryName(const char* name);

// folder + name (converted from code page 1251), with a separator between
// them when the folder lacks one; false, out untouched, for an unsafe name.
bool VxEntryPathInFolder(const vxchar* folder, const char* name, VXString* out);
