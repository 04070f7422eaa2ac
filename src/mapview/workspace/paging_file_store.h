// The save the controller's settings save calls on each of the paging
// client's four stores; stores that are not built yet write nothing.
// Map view layer.
#pragma once

#include "foundation/vx_types.h"

class VxPagingFileStore {
 public:
  virtual ~VxPagingFileStore() = default;
  virtual bool SaveToFile(const vxchar*) { return false; }
};
