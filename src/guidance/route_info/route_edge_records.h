// The route information of one per-map route piece: a road at a junction
// (CRsEdgeAttr), the manoeuvre at the end of a route edge (CRsEdgeTurn),
// one route edge with its branches and distances (CRsEdgeInfo), the edge
// index and the shared information record CRsInfoData; the text form of a
// manoeuvre. Guidance layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/units.h"
#include "foundation/vx_types.h"
#include "routing/route/route_on_map.h"

// Manoeuvre kinds of CRsEdgeTurn::kind.
enum ERsTurnKind : uint32_t {
  c_rs_none = 0,
  c_rs_center = 1,
  c_rs_turn = 2,
  c_rs_sharp = 3,
  c_rs_keep = 4,        // to the side of the turn
  c_rs_keep_other = 5,  // to the other side
  c_rs_uturn = 6,
  c_rs_uturn_asap = 7,
  c_rs_circle = 8,
  c_rs_finish = 9,
  c_rs_entry = 10,
  c_rs_special = 11,
};

// One road at a junction: a route edge or a branch the route does not take.
struct CRsEdgeAttr {
  int32_t edge = 0;  // signed in the direction of travel
  uint32_t fe = 0;   // 19-bit map object index
  vx_unit::c_angle start_dir;
  vx_unit::c_angle end_dir;
  // Route edge: |turn from the previous route edge|. Branch: its turn,
  // negated when the route turns left, so the route's side is positive.
  vx_unit::c_angle turn_angle;
  vx_unit::c_angle signed_turn_angle;  // negative: to the left
  jXY start_pt{0, 0};
  jXY start_dir_pt{0, 0};
  int16_t start_pt_h = 0;
  int16_t start_dir_pt_h = 0;
  jXY end_pt{0, 0};
  jXY end_dir_pt{0, 0};
  int16_t end_pt_h = 0;
  int16_t end_dir_pt_h = 0;
  uint32_t length = 0;        // map units, for distances
  uint32_t index_length = 0;  // map units, from the lane index
  uint8_t enterable = 1;
  uint8_t branch_enterable = 0;
  uint8_t two_way = 0;
  uint8_t speed = 0;  // speed code in the direction of travel
  uint32_t marker = 0;
  uint32_t way_type = 0;
  uint32_t priority = 0;
  uint8_t flag5 = 0;  // bits 5 and 6 of the way-type byte, carried as they are
  uint8_t flag6 = 0;
  int32_t name_index = -1;
};

// The manoeuvre at the junction at the end of a route edge.
struct CRsEdgeTurn {
  uint32_t kind = c_rs_none;
  uint8_t left = 0;
  uint8_t announce = 1;
  uint32_t ordinal = 0;
  uint32_t second_ordinal = 0;
  uint32_t announce_dist = 0;  // metres, 0 for none
  uint8_t soon_next = 0;       // another manoeuvre within 220 m
  uint8_t immediately = 0;     // within 70 m
  uint8_t double_turn = 0;
  uint8_t one_way = 0;
  vx_unit::c_angle angle;  // the signed turn angle at this junction
  uint32_t marker_road = 0;
  uint32_t marker_target = 0;
  uint32_t marker_following = 0;
  uint32_t marker_landmark = 0;
};

// One route edge with the roads leaving the junction at its end.
struct CRsEdgeInfo {
  uint32_t index = 0;
  CRsEdgeAttr attr;
  // Neighbours of the same piece; a copy keeps them as they are, so whoever
  // copies a vector of records links it again.
  CRsEdgeInfo* next = nullptr;
  CRsEdgeInfo* prev = nullptr;
  vx_vector<CRsEdgeAttr> branches;
  CRsEdgeTurn turn;
  vx_unit::c_dist dist_to_maneuver;  // from this edge's start
  vx_unit::c_dist dist_to_end;
  vx_unit::c_dtime time_to_end;
  vx_unit::c_dist length;  // metres
  vx_unit::c_dtime time;
  uint32_t maneuver_index = 0;
};

struct CRsEdgeIndex {
  int32_t edge = 0;
  int32_t index = 0;
};

// The route information of one piece, shared read-only once published.
class CRsInfoData : public VxOwnNewDelete {
 public:
  CRsInfoData() = default;
  // Holds a copy of the piece it describes.
  explicit CRsInfoData(const jRcOnMap& piece) : m_piece(piece) {}
  CRsInfoData(const CRsInfoData&) = delete;
  CRsInfoData& operator=(const CRsInfoData&) = delete;

  // Takes the records in route order: links them within this record and
  // indexes them by edge id (an edge met twice keeps its route order).
  void SetEdges(vx_vector<CRsEdgeInfo>&& edges);
  // The first position of `edge` in the piece, -1 when it is not on it.
  int FindEdgeIndex(int edge) const;

  const jRcOnMap& Piece() const { return m_piece; }
  // For whoever fills the record before it is published.
  jRcOnMap& Piece() { return m_piece; }
  const vx_vector<CRsEdgeInfo>& Edges() const { return m_edges; }
  const vx_vector<CRsEdgeIndex>& Index() const { return m_index; }

 private:
  jRcOnMap m_piece;
  vx_vector<CRsEdgeInfo> m_edges;
  vx_vector<CRsEdgeIndex> m_index;
};

// Links consecutive records of the vector as next and previous.
void RsLinkEdges(vx_vector<CRsEdgeInfo>& edges);

// The text form of a manoeuvre; a text with no value is left as it was
// (soon) or set to null (the others).
void EdgeTurn2String(const CRsEdgeTurn& t, const vxchar*& name, const vxchar*& side, const vxchar*& marker1,
                     const vxchar*& marker2, const vxchar*& marker3, const vxchar*& marker4, const vxchar*& soon,
                     const vxchar*& oneway, unsigned int& distance);
