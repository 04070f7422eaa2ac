// The catalog's maker of indexes. Kept alone in its file: a test links a
// maker of its own in its place.
#include "search/search_index.h"

#include <new>

#include "foundation/memory/memory_boundary.h"

VxSearch* VxNewSearch() {
  try {
    return new VxSearch();
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}
