// The route legend of one per-map route piece: CRouLegItem (one line: the
// start, the way to the road, each street with the turn at its end, the
// last street, the way to the finish), CRouLegPartInfo (the piece's
// summary), both binary forms, MakeLegend and the junction geometry it
// measures turns with (getEdgesConnection, jChart_calcTurn). Guidance layer.
#pragma once

#include <cfloat>
#include <cstdint>

#include "foundation/geometry/geo_point.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/storage/units.h"
#include "foundation/vx_types.h"

class jCtxChartBase;
class jRcOnMap;

// Kinds of CRouLegItem.
enum ERouLegKind : uint32_t {
  c_leg_no_turn = 0,   // a street whose end turn could not be measured
  c_leg_start = 1,
  c_leg_finish = 2,    // from the road to the finish point
  c_leg_to_road = 3,   // from the start point to the road
  c_leg_last = 4,      // the last street
  c_leg_straight = 5,  // a street ending where the route goes on straight
  c_leg_right = 6,
  c_leg_left = 7,
  c_leg_back = 8,
};

struct CRouLegItem {
  static constexpr unsigned kNameUnits = 32;  // 31 characters and the terminator
  uint32_t kind = c_leg_no_turn;
  vx_unit::c_dist dist;
  vx_unit::c_dtime time;
  cGeoPoint point{DBL_MAX, DBL_MAX};
  vxchar name[kNameUnits] = {};
};

struct CRouLegPartInfo {
  uint32_t startKind = 0;
  uint32_t finishKind = 0;
  uint32_t items = 0;
  uint32_t mapIndex = 0xFFFFFFFF;
  uint32_t uniqueId = 0;
};

// Fills `part` and replaces `items` by the legend of `piece`; false, both
// untouched, without map info, route graph, chart or converter (or memory).
bool MakeLegend(const jRcOnMap& piece, CRouLegPartInfo& part, vx_vector<CRouLegItem>& items);

// The junction of two consecutive signed edges: e1's travel end, the last
// point of e1 before it and the first of e2 after it that differ from it,
// with their heights (0 where the cell has none). A point that does not
// exist is not written; false only when a polyline cannot be had.
bool getEdgesConnection(jCtxChartBase& chart, int e1, int e2, jXY* before, jXY* at, jXY* after, short* hBefore,
                        short* hAt, short* hAfter);
// The turn at b in radians, in (-pi, pi]; with map units growing southwards
// a negative turn is to the left.
double jChart_calcTurn(const jXY* a, const jXY* b, const jXY* c);

// The kind of a street's end turn of `turn` radians: back within half a
// degree of 180, or beyond 160 towards the side the traffic drives on.
uint32_t RouLegTurnKind(double turn, bool leftTraffic);
// One street in the legend: equal ignoring case, or both with their first
// blank at the same place and equal ignoring case before it.
bool RouLegSameStreet(const vxchar* a, const vxchar* b);

namespace VxIo {
// Failures show in the stream's state; a record read is written only whole.
int ToBinStream(CBinStream& s, const CRouLegPartInfo& v);
int FromBinStream(CBinStream& s, CRouLegPartInfo& v);
// The name goes as its length and that many units with the terminator. A
// longer stored name (up to what the stream holds) is read whole, traced
// "VIn" and kept to its first 31 units.
int ToBinStream(CBinStream& s, const CRouLegItem& v);
int FromBinStream(CBinStream& s, CRouLegItem& v);
}  // namespace VxIo
