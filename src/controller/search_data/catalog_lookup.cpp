// The open document's map catalog as the search pages find their maps in
// it: by title, compared case-sensitively, and by file path.
#include "controller/main_command.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"

VxMapCatalog* CMainCommand::GetVxMapCatalog() { return m_document ? m_document->GetCatalog() : nullptr; }

int CMainCommand::GetMapCtlgMapNdxByTitle(const vxchar* title) {
  VxMapCatalog* catalog = GetVxMapCatalog();
  if (catalog == nullptr || title == nullptr) return -1;
  const VXString wanted(title);
  for (uint32_t map = 0; map < catalog->GetMapsNumber(); ++map) {
    const vxchar* name = catalog->GetMapName(map);
    if (name && wanted == name) return static_cast<int>(map);
  }
  return -1;
}

int CMainCommand::GetMapCtlgMapNdxByFName(const vxchar* path) {
  VxMapCatalog* catalog = GetVxMapCatalog();
  return catalog && path ? catalog->GetMapInd(path) : -1;
}
