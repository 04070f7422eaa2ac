/*
 * Fills two colours as a pair: while either still holds 0xFFFFFFFF, both are fetched or set to the
 * greys.
 */
#include "mapview/layers/objects/panel_colours.h"

#include "resources/resource_catalog.h"

void VxFetchLayerColours(VxResources* resources, uint32_t* first, uint32_t* second) {
  if (*first != 0xFFFFFFFFu && *second != 0xFFFFFFFFu) return;
  unsigned day = 0, night = 0;
  if (resources && resources->GetColors(&day, &night)) {
    *first = day;
    *second = night;
  } else {
    *first = 0xE0E0E0;
    *second = 0x606060;
  }
}
