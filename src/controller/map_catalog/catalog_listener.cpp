// The controller's catalog listener and its registration with the catalog
// and the navigation view.
#include "controller/map_catalog/catalog_listener.h"

#include "controller/main_command.h"
#include "controller/search_data/search_state.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_view.h"

void VXCommandProcMapCatalog::CatalogChanged() {
  if (!m_owner) return;
  const VXAddrSearchData address;
  const VXPOISearchData poi;
  m_owner->SetAddrSearchData(&address);
  m_owner->SetPOISearchData(&poi);
}

VXCommandProcMapCatalog& VxControllerCatalogListener() {
  static VXCommandProcMapCatalog* listener = new VXCommandProcMapCatalog();
  return *listener;
}

// Taken off first, so a second start-up never registers either twice.
void CMainCommand::InitMapCatalogNotifier() {
  VXCommandProcMapCatalog& listener = VxControllerCatalogListener();
  listener.SetOwner(this);
  if (VxMapCatalog* catalog = MapCatalog()) {
    catalog->RemoveNotifier(&listener);
    catalog->AddNotifier(&listener);
  }
  if (m_view) {
    m_view->RemoveNotifier(this);
    m_view->AddNotifier(this);
  }
}
