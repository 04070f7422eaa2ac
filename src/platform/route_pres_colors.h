// cRoutePresColors, the nine colours of a route presentation scheme
// (0x00BBGGRR) with the day set as defaults, and cRoutePresSettings, one
// named scheme's day and night sets: the records the controller answers
// through CVxCommand::GetRoutePresColors and the route layers and route
// marks draw with. Platform layer, beside the controller seam.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"

class cRoutePresColors {
 public:
  uint32_t subInnerColor = 0x0000C0C0;
  uint32_t subEdgeColor = 0x00FF0000;
  uint32_t innerColor = 0x0000FFFF;
  uint32_t edgeColor = 0x00FF0000;
  uint32_t arrowColor = 0x0000FF00;
  uint32_t arrowBorderColor = 0x00FF0000;
  uint32_t textColor = 0x00FF0000;
  uint32_t routeLinkColor = 0x00FF0000;
  uint32_t routeDirArrowColor = 0x00FF0000;

  static constexpr unsigned kCount = 9;
  // The colours by their position in the scheme (0 to 8); 0 beyond.
  uint32_t At(unsigned i) const {
    const uint32_t all[kCount] = {subInnerColor, subEdgeColor, innerColor,     edgeColor,         arrowColor,
                                  arrowBorderColor, textColor, routeLinkColor, routeDirArrowColor};
    return i < kCount ? all[i] : 0;
  }
  // The colour at a position, for the readers that go by position; null
  // beyond.
  uint32_t* Slot(unsigned i) {
    uint32_t* all[kCount] = {&subInnerColor, &subEdgeColor, &innerColor,     &edgeColor,         &arrowColor,
                             &arrowBorderColor, &textColor, &routeLinkColor, &routeDirArrowColor};
    return i < kCount ? all[i] : nullptr;
  }
  // The night defaults: the day ones at half strength.
  static cRoutePresColors Night() {
    cRoutePresColors c;
    c.subInnerColor = 0x00006060;
    c.innerColor = 0x00008080;
    c.arrowColor = 0x00008000;
    c.subEdgeColor = c.edgeColor = c.arrowBorderColor = c.textColor = c.routeLinkColor = c.routeDirArrowColor =
        0x00800000;
    return c;
  }
};

// One route presentation: its colours by day and by night and its name.
struct cRoutePresSettings {
  cRoutePresColors day;
  cRoutePresColors night = cRoutePresColors::Night();
  VXString name;
};
