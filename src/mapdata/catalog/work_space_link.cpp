// The registered table of the work space's answers to the map catalog.
#include "mapdata/catalog/work_space_link.h"

namespace {
const VxCatalogWorkSpace* g_link = nullptr;
}

void VxSetCatalogWorkSpace(const VxCatalogWorkSpace* link) { g_link = link; }
const VxCatalogWorkSpace* VxGetCatalogWorkSpace() { return g_link; }
