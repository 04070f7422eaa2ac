// Loader file access and the debug output.
#include "graphics/bitmaps/library_io.h"

#include "foundation/storage/wide_file.h"

FILE* internal_loadFile(const vxchar* path) { return path ? vxwfopen(path, u"rb") : nullptr; }

// This platform has no debug console: the loaders' texts go no further.
void internal_debugOutput(const vxchar*) {}
