// The alarm zones of the friends service: named polygons a friend's position
// is tested against, the planar tests they use, and their container with its
// file "zones.dat". Map view layer (below the paging client that owns them).
#pragma once

#include <cstdint>

#include "foundation/geometry/map_geometry.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/text/wide_string.h"
#include "mapview/workspace/paging_file_store.h"

// Winding test along a ray toward larger y; fewer than three points hold
// nothing.
bool PointInPolygon(const VxPoint<double>* points, uint32_t count, const VxPoint<double>& p);
// Whether p lies in the band of `width` along the segment a-b, square ends.
bool PointOnEdge(const VxPoint<double>& a, const VxPoint<double>& b, const VxPoint<double>& p, double width);

// A named polygon; x is the longitude and y the latitude, in radians.
class AlarmZone {
 public:
  AlarmZone() = default;
  // The square of side `size` centred on (x, y).
  AlarmZone(double x, double y, double size);
  // The middle two thirds of the box two corners span; each corner y first.
  AlarmZone(double y1, double x1, double y2, double x2);

  bool PointInZone(const VxPoint<double>& p) const;
  // A vertex near p, or p inserted into the first edge it lies on (the
  // closing edge is not tried), or null. The pointer lives until the next
  // change of `points`.
  VxPoint<double>* GetPointOnBorder(const VxPoint<double>& p, double tolerance);

  vx_vector<VxPoint<double>> points;
  VXString name;
};

// All zones by name (compared by code unit, case-sensitive).
class AlarmZoneContainer : public VxPagingFileStore {
 public:
  typedef vx_map<VXString, AlarmZone> Zones;

  // The whole container through the durable replace; false on any failure,
  // the old file kept.
  bool SaveToFile(const vxchar* path) override;
  // Replaces the zones the file names and keeps the others. The file is
  // applied whole or not at all: false, and the container unchanged, for a
  // missing, short, damaged or foreign file.
  bool LoadFromFile(const vxchar* path);
  // The same over bytes in memory (the file's whole content).
  bool LoadFromBytes(const unsigned char* data, size_t n, const vxchar* what);

  Zones zones;
  uint32_t version = 1;
};

namespace VxIo {
int ToBinStream(CBinStream& s, const VxPoint<double>& v);
int FromBinStream(CBinStream& s, VxPoint<double>& v);
int ToBinStream(CBinStream& s, const AlarmZone& v);
// Refuses a non-finite coordinate and counts beyond the bytes left.
int FromBinStream(CBinStream& s, AlarmZone& v);
}  // namespace VxIo
