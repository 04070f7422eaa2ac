/*
 * Tests points against polygons, builds zone shapes, and carries the zones to and from their
 * binary file. A save gathers the whole container in memory and hands the bytes to the durable
 * replace. A load runs the other way, from file to bytes to a separate map that is merged in last.
 * The two directions share the temporary file name and the record layout of the stream functions
 * at the bottom, so those must change together.
 */
#include "mapview/monitoring/alarm_zones.h"

#include <cmath>
#include <cstdio>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream_containers.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"

namespace {

constexpr unsigned kHeaderBytes = 8;
constexpr unsigned kPointBytes = 16;
// Far beyond any set of zones a user draws; a larger file is not read.
constexpr uint64_t kLargestFile = 64u << 20;

int Side(double v, double p) { return v < p ? -1 : (v > p ? 1 : 0); }

VXString TemporaryOf(const vxchar* path) { return VXString(path) + u".tmp"; }

// The zone records after the header, every one of them or none.
bool ReadZones(VxIo::CBinStream& s, uint32_t count, AlarmZoneContainer::Zones& out) {
  for (uint32_t i = 0; i < count; ++i) {
    AlarmZone zone;
    if (!VxIo::FromBinStream(s, zone)) return false;
    // The zone keeps its name beside the map key, because a save writes the zone alone. When a
    // name occurs twice in one file, the later record wins.
    VXString name = zone.name;
    out[std::move(name)] = std::move(zone);
  }
  return true;
}

}  // namespace

// Adds one for each edge above p that runs toward larger x and takes one away for each that runs
// back, so either vertex order works. For the square (0,0), (0,2), (2,2), (2,0) and p (1,1), the
// top edge gives cross 2 and winding 1; the bottom edge gives -2 and is not counted.
bool PointInPolygon(const VxPoint<double>* points, uint32_t count, const VxPoint<double>& p) {
  if (!points || count < 3) return false;
  int winding = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const VxPoint<double>& a = points[i];
    const VxPoint<double>& b = points[i + 1 < count ? i + 1 : 0];
    // The product is 1 when both ends lie strictly on one side of p. A vertical edge at p.x passes
    // this line, but its cross is 0 and adds nothing.
    if (Side(a.x, p.x) * Side(b.x, p.x) == 1) continue;
    const double dx = b.x - a.x;
    double cross = (b.y - a.y) * (p.x - a.x) - dx * (p.y - a.y);
    if (dx < 0) cross = -cross;
    if (cross > 0) winding += dx >= 0 ? 1 : -1;
  }
  return winding != 0;
}

bool PointOnEdge(const VxPoint<double>& a, const VxPoint<double>& b, const VxPoint<double>& p, double width) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A zero-length edge has no direction to build a band on.
  if (!(length > 0)) return false;
  // Half the width, laid along the edge; the corners below turn it a quarter, so the band reaches
  // half the width to each side. For a (0,0), b (10,0) and width 2 it spans y from -1 to 1.
  const double hx = dx * width / length * 0.5, hy = dy * width / length * 0.5;
  const VxPoint<double> band[4] = {
      {a.x + hy, a.y - hx}, {a.x - hy, a.y + hx}, {b.x - hy, b.y + hx}, {b.x + hy, b.y - hx}};
  return PointInPolygon(band, 4, p);
}

AlarmZone::AlarmZone(double x, double y, double size) {
  const double h = size / 2;
  points = {{x - h, y - h}, {x - h, y + h}, {x + h, y + h}, {x + h, y - h}};
}

AlarmZone::AlarmZone(double y1, double x1, double y2, double x2) {
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // A third to each side of the centre leaves two thirds in all, and fabs lets the corners come in
  // either order. With y from 0 to 6, cy is 3, hy is 2 and the zone runs from 1 to 5.
  const double hx = std::fabs(x1 - x2) / 3, hy = std::fabs(y1 - y2) / 3;
  points = {{cx + hx, cy + hy}, {cx - hx, cy + hy}, {cx - hx, cy - hy}, {cx + hx, cy - hy}};
}

bool AlarmZone::PointInZone(const VxPoint<double>& p) const {
  return PointInPolygon(points.p_arr(), uint32_t(points.size()), p);
}

VxPoint<double>* AlarmZone::GetPointOnBorder(const VxPoint<double>& p, double tolerance) {
  // Vertices are matched within the full tolerance on each axis, edges within half of it to each
  // side. A negative tolerance just reverses the band, which the winding test ignores.
  const double t = std::fabs(tolerance);
  for (VxPoint<double>& v : points)
    if (std::fabs(v.x - p.x) < t && std::fabs(v.y - p.y) < t) return &v;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    if (!PointOnEdge(points[i], points[i + 1], p, tolerance)) continue;
    // The new vertex is p itself, not its foot on the edge, so the outline bends to it. The insert
    // can move the array, so the search ends here.
    return &*points.insert(points.begin() + std::ptrdiff_t(i + 1), p);
  }
  return nullptr;
}

bool AlarmZoneContainer::SaveToFile(const vxchar* path) {
  if (!path || !*path) return false;
  try {
    VxIo::CBinStreamUCharVec bytes;
    bytes << version << static_cast<unsigned>(zones.size());
    for (const auto& entry : zones) VxIo::ToBinStream(bytes, entry.second);
    // Sends an invalid stream to the handler below, so that a half-built buffer does not reach the
    // file.
    if (!bytes.IsValid()) throw std::bad_alloc();
    const VXString temp = TemporaryOf(path);
    if (VxDurableReplace(temp.c_str(), path, bytes.GetVector().data(), bytes.GetVector().size())) return true;
    trace(u"%ls: the alarm zones could not be saved", path);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace(u"%ls: no memory to save the alarm zones", path);
  }
  return false;
}

bool AlarmZoneContainer::LoadFromFile(const vxchar* path) {
  if (!path || !*path) return false;
  try {
    const VXString temp = TemporaryOf(path);
    if (!VxDurableRecover(temp.c_str(), path)) return false;
    vx_vector<unsigned char> bytes;
    if (!VxReadWholeFile(path, bytes, kLargestFile)) {
      trace(u"%ls: the alarm zones could not be read", path);
      return false;
    }
    return LoadFromBytes(bytes.p_arr(), bytes.size(), path);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace(u"%ls: no memory to load the alarm zones", path);
    return false;
  }
}

bool AlarmZoneContainer::LoadFromBytes(const unsigned char* data, size_t n, const vxchar* what) {
  if (!what) what = u"zones";
  if (n < kHeaderBytes || n > 0xFFFFFFFFu) {
    trace(u"%ls: not an alarm-zone file (%u bytes)", what, unsigned(n));
    return false;
  }
  try {
    VxIo::CBinStreamReadMemBuf s(data, unsigned(n));
    unsigned fileVersion = 0, count = 0;
    s >> fileVersion >> count;
    // The same member is what a save writes and what a load demands.
    if (fileVersion != version) {
      trace(u"%ls: alarm-zone file of version %u refused", what, fileVersion);
      return false;
    }
    // A file without zones succeeds and changes nothing; it does not empty the container.
    if (int32_t(count) <= 0) return true;
    // Read apart first, so that a damaged record changes nothing.
    Zones read;
    if (!ReadZones(s, count, read)) {
      trace(u"%ls: alarm-zone file damaged, nothing loaded", what);
      return false;
    }
    // Moving whole nodes takes no memory, so the merge cannot stop halfway.
    while (!read.empty()) {
      auto node = read.extract(read.begin());
      // A node insert leaves an equal key in place, so the old zone has to go first.
      zones.erase(node.key());
      zones.insert(std::move(node));
    }
    return true;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace(u"%ls: no memory to load the alarm zones", what);
    return false;
  }
}

namespace VxIo {

int ToBinStream(CBinStream& s, const VxPoint<double>& v) {
  s << v.x << v.y;
  return s.IsValid();
}

int FromBinStream(CBinStream& s, VxPoint<double>& v) {
  VxPoint<double> read{0, 0};
  s >> read.x >> read.y;
  if (!s.IsValid()) return 0;
  if (!std::isfinite(read.x) || !std::isfinite(read.y)) {
    s.SetFailed();
    return 0;
  }
  v = read;
  return 1;
}

int ToBinStream(CBinStream& s, const AlarmZone& v) {
  ToBinStream<VXString>(s, v.name);
  return c_bin_stream_arr<VxPoint<double>, kStructured>::vec_to(s, v.points);
}

int FromBinStream(CBinStream& s, AlarmZone& v) {
  VXString name;
  if (!FromBinStreamWhole(s, name)) return 0;
  // A point count the bytes left cannot hold is refused before any room is
  // taken (16 x count would overflow 32 bits).
  unsigned count = 0;
  uint64_t left = 0;
  // With 40 bytes left, two points fit and a count of 3 is refused.
  if (!(s >> count).IsValid() || !s.GetBytesLeft(left) || count > left / kPointBytes) {
    s.SetFailed();
    return 0;
  }
  vx_vector<VxPoint<double>> points(count);
  for (VxPoint<double>& p : points)
    if (!FromBinStream(s, p)) return 0;
  // Assigned last, so a record that breaks off leaves v as it was.
  v.name = std::move(name);
  v.points = std::move(points);
  return 1;
}

}  // namespace VxIo
