// VxMapCatalogNotifier: what listeners of the map catalog are told (atlas
// opened, closed, created or changed, a map opened or closed, the cell cache
// shrunk). Every default body does nothing. Map data.
#pragma once

#include <cstdint>

#include "foundation/runtime/listener_slots.h"

class VxMapCatalogNotifier : public VxDelegate {
 public:
  ~VxMapCatalogNotifier() override = default;
  virtual void CatalogOpened() {}
  virtual void CatalogClosed() {}
  virtual void CatalogCreated() {}
  virtual void CatalogChanged() {}
  virtual void MapUpLoaded(uint32_t) {}
  virtual void MapDownLoaded(uint32_t) {}
  virtual void ResetMemory() {}
};
