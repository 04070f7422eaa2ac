// cRoutePresColors: the colour scheme of the route the controller keeps
// (CVxCommand::GetRoutePresColors). Map view layer, the lowest that draws
// with it. Colours 0x00BBGGRR.
#pragma once

#include <cstdint>

class cRoutePresColors {
 public:
  uint32_t subInnerColor = 0;
  uint32_t subEdgeColor = 0;
  uint32_t innerColor = 0;
  uint32_t edgeColor = 0;
  uint32_t arrowColor = 0;  // manoeuvre arrow fill
  uint32_t arrowBorderColor = 0;
  uint32_t textColor = 0;
  uint32_t routeLinkColor = 0;
  uint32_t routeDirArrowColor = 0;
};
