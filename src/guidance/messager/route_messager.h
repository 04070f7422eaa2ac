// CRouMessager: follows the car along the current route piece. From each
// matched position it works out the distances and times to the end of the
// piece and to the next two manoeuvres, their street names and codes, fills
// the state on the route that panels read, keeps the junction records of
// the piece and drives the prompter. Guidance layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/memory/shared_ptr.h"
#include "foundation/storage/units.h"
#include "guidance/accessors/state_on_route.h"
#include "guidance/prompter/route_prompter.h"
#include "guidance/route_info/route_edge_records.h"

class jRouterGraph;
class jRcOnMap;
class VxPlayWave;

// The manoeuvre codes the navigation panel shows.
enum ERouCrossCode : int16_t {
  c_cross_none = 0,
  c_cross_finish = 1,
  c_cross_left = 3,
  c_cross_right = 4,
  c_cross_keep_left = 5,
  c_cross_keep_right = 6,
  c_cross_uturn = 7,
  c_cross_circle = 8,
  c_cross_stop = 10,
};

class CRouMessager : public VxOwnNewDelete {
 public:
  typedef vxchar StreetName[jRouAccStateOnRoute::kNameUnits];
  // Prompts stay silent after a gap this long until the car moves.
  static constexpr uint32_t kQuietGapMs = 600000;
  static constexpr double kMovingKmh = 4;
  // The manoeuvre after the next is handed over when this close behind it.
  static constexpr double kPairMetres = 220;

  CRouMessager();
  CRouMessager(const CRouMessager&) = delete;
  CRouMessager& operator=(const CRouMessager&) = delete;

  void SetWavePlayer(VxPlayWave* player) { m_prompter.SetWavePlayer(player); }
  void SetWarnSec(unsigned seconds) { m_prompter.SetWarnSec(seconds); }
  void SetWarnDist(bool at150, bool longFirst, bool longAgain) { m_prompter.SetWarnDist(at150, longFirst, longAgain); }

  // A new route piece; null information means no route.
  void SetRouteInfoData(const vx_shared_ptr<CRsInfoData>& info, unsigned partNumber, const jRcPolyRouteInfo& summary);
  // One position matched by the track analysis (see the flags there).
  void SetRoutePosition(const CRouteCarPos& pos, uint32_t tick, const GEO_POINT& matchedPoint,
                        CPointOnEdgeInfoEx& pointOnEdge, int edgeNumber, jRouterGraph* graph, bool hasRoute,
                        bool onRoute, bool matched);
  // Both also forget the current edge, so that the next position fetches
  // its street and manoeuvre again even on the same edge.
  void ClearRoutePos();
  void ClearRouteInfo();

  // The next manoeuvre seen from route edge edgeIndex: 0 when it is no edge
  // of the route information, else 1 with the manoeuvre's edge index, code
  // and distance (from the edge's start, or from its end with fromEdgeEnd),
  // and the edge's own street name.
  int get_next_maneuver_info(unsigned edgeIndex, unsigned* manoeuvreIndex, bool fromEdgeEnd, StreetName& street,
                             int16_t& code, vx_unit::c_dist& distance) const;
  // Appends the junction records of the current route information.
  void make_jcross_ec(vx_vector<jCross>& out) const;
  // The code the panel shows for a manoeuvre record.
  int16_t CrossCode(const CRsEdgeTurn& turn) const;

  const jRouAccStateOnRoute& State() const { return m_state; }
  jRouAccStateOnRoute& State() { return m_state; }
  bool Speaking() const { return m_speaking; }

 private:
  const jRcOnMap* piece() const;
  void placeOnGeometry(const CPointOnEdgeInfoEx& poe, int routeIndex, bool reversed);
  void newEdge(int edgeNumber, jRouterGraph* graph, bool onRoute, bool matched);
  void secondManoeuvre();
  void remainingOnEdge(const CPointOnEdgeInfoEx& poe, const GEO_POINT& matched, bool reversed,
                       vx_unit::c_dist& dist, vx_unit::c_dtime& time) const;
  void distances(const CRouteCarPos& pos, const GEO_POINT& matched, const CPointOnEdgeInfoEx& poe, bool reversed,
                 bool onRoute, bool edgeChanged, bool matchedFlag);
  void onRoutePosition(const CRouteCarPos& pos, const GEO_POINT& matched, const CPointOnEdgeInfoEx& poe,
                       bool matchedFlag);
  void handPrompter(double toTurn);

  vx_shared_ptr<CRsInfoData> m_info;
  jRcPolyRouteInfo m_summary;
  int32_t m_edgeNumber = 0;
  int32_t m_edgeIndex = -1;
  jRouAccStateOnRoute m_state;
  CRouPrompter m_prompter;
  bool m_speaking = false;
  uint32_t m_lastTick = 0;
  bool m_hadPosition = false;
};
