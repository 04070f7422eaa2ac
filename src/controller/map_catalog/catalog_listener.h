// VXCommandProcMapCatalog: the controller's listener of the map catalog. A
// changed catalog makes the saved address and POI search states point at
// maps that may be gone, so they go back to their defaults. Controller
// layer.
#pragma once

#include "mapdata/catalog/catalog_notifier.h"

class CVxCommand;

class VXCommandProcMapCatalog : public VxMapCatalogNotifier {
 public:
  // The controller whose search states are reset; null resets none.
  void SetOwner(CVxCommand* owner) { m_owner = owner; }
  CVxCommand* Owner() const { return m_owner; }
  void CatalogChanged() override;

 private:
  CVxCommand* m_owner = nullptr;
};

// The one listener of the process, made on the first call.
VXCommandProcMapCatalog& VxControllerCatalogListener();
