// VxSearch::VxAlongTrack: the corridor of one POI index around a stretch of
// the route, the POIs inside it with their side and their distance along the
// route (km) sorted by name record, which the POI search keeps and orders
// by. Search layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/track_interpolator.h"
#include "foundation/memory/memory_manager.h"
#include "search/search_index.h"

class VxSearch::VxAlongTrack : public VxOwnNewDelete {
 public:
  static constexpr uint32_t kDefaultWidth = 500, kBothSides = 3;
  static constexpr double kMaxRouteKm = 500.0;

  explicit VxAlongTrack(VxSearch* owner) : m_owner(owner) {}

  // Builds the corridor of the track whose first point lies startKm along
  // the route; 0 for an index before version 10 or a failed read, the
  // corridor then empty and unset.
  int InitSearch(double startKm, cGeoTrackInterpolator* track);
  // 1 once built on a track with points: the corridor decides. Only the
  // build reads the track, so its owner may go on to the next stretch.
  int IsInitialized() const { return m_built ? 1 : 0; }
  // 1 with the route distance when the name record lies in the corridor.
  int IsOffsetIncluded(uint32_t offset, double* km) const;
  static int CmpSearchOffset(const void* a, const void* b);
  // The metres of the track's segment ending at point i, measured as the
  // corridor measures them.
  static double SegmentMetres(const cGeoTrackInterpolator& track, unsigned i);
  static double TrackMetres(const cGeoTrackInterpolator& track);
  void Clear();

  void SetWidth(uint32_t metres) { m_width = metres; }
  void SetSides(uint32_t mask) { m_sides = mask; }
  void SetMaxKm(double km) { m_maxKm = km; }

  // One POI of the corridor: the segment that found it ends at that track
  // point.
  struct Entry {
    uint32_t offset, segment;
    double km;
  };
  const vx_vector<Entry>& Entries() const { return m_list; }

 private:
  // A segment in a frame where a metre is the same number of units both
  // ways (longitude offsets scaled by the cosine of its start).
  struct Segment {
    tagPOINT start;
    double cosine;
    double metres;  // along the track to its start
    bool built;
    cDirectTool direction;
  };

  bool segments(int32_t w);
  bool tiles(int32_t w);
  bool tile(uint32_t index);
  void record(uint32_t offset, const uint8_t* rec, uint32_t i);
  void keepNearest();

  VxSearch* m_owner;
  cGeoTrackInterpolator* m_track = nullptr;
  uint32_t m_width = kDefaultWidth;
  double m_maxKm = kMaxRouteKm;
  uint32_t m_sides = kBothSides;
  double m_startKm = 0;
  bool m_built = false;
  vx_vector<Entry> m_list;
  vx_vector<Segment> m_segments;
};
