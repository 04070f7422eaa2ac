/*
 * Turns the user's route settings into one search's options, cutting levels to 4 before scaling
 * them into bytes.
 */
#include "routing/search/route_parameters.h"

#include "foundation/diagnostics/trace.h"
#include "route_params/route_params.h"

namespace {

uint8_t Scaled(unsigned value, unsigned unit) {
  if (value > 4) {
    trace("VIn");
    value = 4;
  }
  return uint8_t(value * unit);
}

}  // namespace

jRgRouteParameters MakeRouteParameters(const jRouteParamUser& params) {
  jRgRouteParameters p;
  const unsigned type = params.Get<c_rpar_routype>();
  p.fastest = type == 0 ? 1 : 0;
  p.ignoreRestrictions = (type == 2 || type == 3) ? 1 : 0;
  // Level 3 gives 3 * 32 = 96 here and 3 * 8 = 24 below.
  p.smoothing = Scaled(params.Get<c_rpar_smooth_route>(), 32);
  p.turnAvoidance = Scaled(params.Get<c_rpar_avoid_turns>(), 8);
  p.uturns = params.Get<c_rpar_allow_uturn>() ? 255 : 0;
  return p;
}
