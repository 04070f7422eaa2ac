// The catalog's maker of indexes. Kept alone in its file: a test links a
// maker of its own in its place.
#include "search/search_index.h"

#include <new>

#include "foundation/memory/memory_boundary.h"
#include "search/user_poi_index.h"

VxSearch* VxNewSearch() {
  try {
    return new VxUserPoiIndex();
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}
