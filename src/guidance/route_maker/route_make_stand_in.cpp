// Making a route stands in here until routes are made across maps: the
// call is counted and remembered, and the edge sets follow the route held.
#include "guidance/route_maker/route_maker.h"

bool jRouMaker::MakeRoute(EMakeRouteReason reason, const CRouteCarPos* carPos) {
  ++m_routeCounter;
  m_standInReason = reason;
  m_standInCarPos = carPos ? *carPos : CRouteCarPos();
  recalc_mapdata_cont();
  return false;
}
