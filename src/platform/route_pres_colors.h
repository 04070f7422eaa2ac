// cRoutePresColors, the nine colours of a route presentation scheme
// (0x00BBGGRR) with the day set as defaults: the record the controller
// answers through CVxCommand::GetRoutePresColors and the route layers and
// route marks draw with. Platform layer, beside the controller seam.
#pragma once

#include <cstdint>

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
};
