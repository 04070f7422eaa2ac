// The boundary of an interface whose failures are results (loads, saves,
// parses, opens, JNI entries): a memory failure from inside becomes the
// failure result and a trace line, after the body's own objects released what
// they held. Foundation layer.
#pragma once

#include <new>
#include <stdexcept>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"

// Called first in a catch (...) handler: returns when the exception being
// handled is a memory failure and rethrows any other. A memory failure is
// std::bad_alloc (std::bad_array_new_length among them) or std::length_error,
// which a container throws when asked to grow past the allocator's largest
// block: for a load or save both mean that the data do not fit.
inline void VxRethrowUnlessNoMemory() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

template <class Body>
int VxFailOnNoMemory(const char* what, Body body) {
  try {
    return body();
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace("no memory to %s", what);
    return 0;
  }
}
