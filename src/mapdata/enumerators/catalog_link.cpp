// The registered catalog link.
#include "mapdata/enumerators/catalog_link.h"

namespace {
const VxCatalogLink* g_link = nullptr;
}

// Keeps the pointer, not a copy: the table must outlive its registration.
void VxSetCatalogLink(const VxCatalogLink* link) { g_link = link; }
const VxCatalogLink* VxGetCatalogLink() { return g_link; }
