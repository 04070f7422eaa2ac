// jRgRouteParameters, the options of one route search made from the user's
// route parameters: fastest or shortest, restrictions, smoothing, turn
// avoidance, U-turns and the turn coefficients. Routing.
#pragma once

#include <cstdint>

class jRouteParamUser;

struct jRgTurnCoef {
  uint32_t c[4] = {12, 4, 2, 12};
};

struct jRgRouteParameters {
  uint8_t fastest = 1;
  uint8_t ignoreRestrictions = 0;
  uint8_t smoothing = 0;      // k, 0..128
  uint8_t turnAvoidance = 0;  // a, 0..32
  uint8_t uturns = 255;
  jRgTurnCoef coef;
};

// Smoothing and turn avoidance above 4 are traced ("VIn") and taken as 4.
jRgRouteParameters MakeRouteParameters(const jRouteParamUser& params);
