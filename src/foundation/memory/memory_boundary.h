// The boundary of an interface whose failures are results (loads, saves,
// opens): std::bad_alloc from inside becomes the failure result 0 and a trace
// line, after the body's own objects released what they held. Foundation layer.
#pragma once

#include <new>

#include "foundation/diagnostics/trace.h"

template <class Body>
int VxFailOnNoMemory(const char* what, Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    trace("no memory to %s", what);
    return 0;
  }
}
