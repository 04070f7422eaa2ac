// VxKeptTriangles: the triangulations of the footprints of the last two
// frames' areas, found again by the footprint itself, so that an area drawn
// frame after frame is triangulated once while it stays in view. Map data.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

class VxKeptTriangles {
 public:
  // The triangles (cell units, three points each) of the footprint of frame,
  // ring counts and points, null when none are kept; a hit is kept for the
  // next frame too.
  const vx_vector<tagPOINT>* Find(const cFrame& frame, const vx_vector<vxulong>& rings,
                                  const vx_vector<tagPOINT>& points);
  // Keeps the triangles of a footprint (std::bad_alloc when room fails) and
  // hands back where they are kept.
  const vx_vector<tagPOINT>* Keep(const cFrame& frame, const vx_vector<vxulong>& rings, const vx_vector<tagPOINT>& points,
            vx_vector<tagPOINT> triangles);
  // A new frame: what the frame before the last did not use again is dropped.
  void NextFrame();

 private:
  struct Entry {
    cFrame frame;
    vx_vector<vxulong> rings;
    vx_vector<tagPOINT> points, triangles;
  };
  using Table = std::unordered_multimap<uint64_t, Entry, std::hash<uint64_t>, std::equal_to<uint64_t>,
                                       vx_allocator<std::pair<const uint64_t, Entry>>>;
  static uint64_t Key(const cFrame& frame, const vx_vector<vxulong>& rings, const vx_vector<tagPOINT>& points);
  static Table::iterator Match(Table& t, uint64_t key, const cFrame& frame, const vx_vector<vxulong>& rings,
                               const vx_vector<tagPOINT>& points);
  Table m_now, m_last;
};
