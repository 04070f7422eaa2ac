/*
 * Serves the stored route state to its readers and turns unset values into answers they can test:
 * -1 for distances, times and the geometry part, null for records. Nothing is computed from the
 * route here beyond adding up stored distances and times. Index lookups are checked against the
 * lists currently held.
 */
#include "guidance/accessors/state_on_route.h"

#include <cfloat>

#include "foundation/diagnostics/trace.h"

namespace {

// DBL_MAX marks an unset value; negatives and NaN fail the first test.
bool isSetDist(double d) { return d >= 0 && d != DBL_MAX; }
// Times have a tighter ceiling, so a huge sum that is not exactly DBL_MAX also counts as unset.
bool isSetTime(double t) { return isSetDist(t) && t < 1e20; }

// Returns the full name length even when the copy is cut: a 12-unit name with size 8 stores 7
// units and the terminator and returns 12. A null buffer or size 0 only measures.
unsigned copyName(const vxchar* name, vxchar* buffer, unsigned size) {
  unsigned length = 0;
  while (length < jRouAccStateOnRoute::kNameUnits && name[length] != 0) ++length;
  if (buffer != nullptr && size != 0) {
    const unsigned n = length < size - 1 ? length : size - 1;
    for (unsigned i = 0; i < n; ++i) buffer[i] = name[i];
    buffer[n] = 0;
  }
  return length;
}

}  // namespace

bool jRouAccStateOnRoute::CarPos(CRouteCarPos& out) const {
  out = data.carPos;
  return out.IsSet();
}

bool jRouAccStateOnRoute::OnRoutePos(CRouteCarPos& out) const {
  out = data.onRoutePos;
  return out.IsSet();
}

double jRouAccStateOnRoute::DistToFinishMet() const {
  const jRcPolyRouteInfo& s = data.summary;
  // One unset part makes the whole total unknown. The summary keeps distances at 1, 3 and 5 and
  // the matching times at 2, 4 and 6.
  if (!isSetDist(s[1]) || !isSetDist(s[3]) || !isSetDist(s[5])) return -1;
  return s[1] + s[3] + s[5];
}

double jRouAccStateOnRoute::TimeToFinishSec() const {
  const jRcPolyRouteInfo& s = data.summary;
  if (!isSetTime(s[2]) || !isSetTime(s[4]) || !isSetTime(s[6])) return -1;
  return s[2] + s[4] + s[6];
}

double jRouAccStateOnRoute::DistToTurnMet() const {
  if (!isSetDist(data.toEdgeEnd.value) || !isSetDist(data.edgeEndToTurn.value)) return -1;
  return data.toEdgeEnd.value + data.edgeEndToTurn.value;
}

double jRouAccStateOnRoute::DistToTurn2Met() const {
  return isSetDist(data.turnToTurn2.value) ? data.turnToTurn2.value : -1;
}

unsigned jRouAccStateOnRoute::CurStreetName(vxchar* buffer, unsigned size) const {
  return copyName(data.curStreet, buffer, size);
}

unsigned jRouAccStateOnRoute::NextStreetName(vxchar* buffer, unsigned size) const {
  return copyName(data.nextStreet, buffer, size);
}

const jCross* jRouAccStateOnRoute::GetCross(unsigned index) const {
  // The edge indexes start as kNoEdge, so this is an ordinary "none" and is not traced.
  if (index == kNoEdge) return nullptr;
  if (index < crosses.size()) return &crosses[index];
  trace("VIn");
  return nullptr;
}

const CRsEdgeInfo* jRouAccStateOnRoute::GetEdgeInfo(unsigned index) const {
  const CRsInfoData* route = info.GetRef();
  if (route == nullptr) return nullptr;
  if (index < route->Edges().size()) return &route->Edges()[index];
  trace("VIn");
  return nullptr;
}

// geometryPart may still hold an earlier value, so it counts only while the car position is set.
int jRouAccStateOnRoute::GeometryPart() const { return data.carPos.IsSet() ? geometryPart : -1; }

void jRouAccStateOnRoute::SetGeometryPointInfo(unsigned pointIndex, double fraction) {
  geometryPoint = pointIndex;
  geometryFraction = fraction;
}

void jRouAccStateOnRoute::ClearPosition() {
  // Saved first because the c_sor_data constructor clears the summary. The members outside data,
  // such as the crosses and the route information, are left alone.
  const jRcPolyRouteInfo summary = data.summary;
  data = c_sor_data();
  data.summary = summary;
}
