/*
 * Turns two kinds of binary block into points kept by type and square key, and answers frame and
 * radius searches over them. An import parses its block without the lock, then under m_lock drops
 * the user's points that the block confirms, stores the rest and marks the search grid stale. A
 * frame search rebuilds that grid when needed. Searches fix a centre first, since distances are
 * measured from it, and leave sorted results that the enumeration and selection methods read by
 * index. The mutex is not recursive, so the private helpers expect it held and the public methods
 * take it.
 */
#include "mapview/layers/dynamic/dynamic_poi_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/geometry/geo_point.h"
#include "mapview/layers/dynamic/dynamic_layer_geometry.h"
#include "foundation/time/local_clock.h"

namespace {

using vxdyn::Dist2;
using vxdyn::kDegreesPerBlockUnit;
using vxdyn::kNewPoiEps;
using vxdyn::kUnixEpochDay;
using vxdyn::TypeTaken;
using vxdyn::Widen;

// Builds the value from single bytes, lowest first, so neither the alignment of p nor the byte
// order of the machine matters.
uint32_t ReadU32(const unsigned char *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
         uint32_t(p[3]) << 24;
}

// Gathers the eight bytes from the last, most significant one down, then copies the bits into a
// double; memcpy avoids an unaligned or aliasing read.
double ReadDouble(const unsigned char *p) {
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i)
    u = u << 8 | p[i];
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// Widens char by char, which is right for plain ASCII only; here it receives just digits, a sign
// and a space.
VXString FromAscii(const char *s) {
  VXString out;
  for (; *s; ++s)
    out.push_back(vxchar(*s));
  return out;
}

} // namespace

// Picks the largest unit that is not zero and rounds by the next smaller one. An age of 1.625 days
// is 2340 minutes, so 1 day and 15 hours, shown as 2 with the day unit. Exactly 12 hours or 30
// minutes do not round up, and 23 hours 31 minutes gives 24 hours, not a day. A negative age keeps
// its sign and is cut towards zero. With a null unit the number and its space remain.
VXString _FormatDpoiTime(double ageDays, const vxchar *day, const vxchar *hour,
                         const vxchar *minute) {
  // Saturating: a stray time from the server gives a large number, never
  // an undefined conversion.
  const int32_t m = vx_trunc_int32(ageDays * 24 * 60);
  const int32_t days = m / 1440, hours = (m % 1440) / 60, minutes = m % 60;
  int32_t n;
  const vxchar *unit;
  if (days != 0) {
    n = days + (hours > 12 ? 1 : 0);
    unit = day;
  } else if (hours != 0) {
    n = hours + (minutes > 30 ? 1 : 0);
    unit = hour;
  } else {
    n = minutes;
    unit = minute;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d ", int(n));
  VXString out = FromAscii(digits);
  if (unit)
    out += unit;
  return out;
}

VxDrawDinPoi::VxDrawDinPoi(VxResources *resources) : m_resources(resources) {
  m_dataFrame.reset();
}

int VxDrawDinPoi::AddSquareFromBinary(const unsigned char *heads,
                                      unsigned headCount,
                                      const unsigned char *points,
                                      unsigned pointCount) {
  if (!heads || !points || headCount == 0 || pointCount == 0) {
    // A null pointer or zero count empties the layer and counts as success. The zero m_pointCount
    // alone turns searches away, so the frame need not be touched.
    std::lock_guard<std::mutex> hold(m_lock);
    m_pointCount = 0;
    m_points.clear();
    m_gridStale = true;
    return 1;
  }
  // The groups must share out no more records than were given: a block
  // that claims more is refused whole.
  uint64_t claimed = 0;
  // Bytes 2 and 3 of a head hold its record count, low byte first. The sum and the offsets are
  // 64-bit, so large counts cannot wrap past the check below. Claiming fewer records than given is
  // accepted and the surplus is ignored.
  for (unsigned g = 0; g < headCount; ++g)
    claimed += heads[g * uint64_t(kSquareHeadSize) + 2] |
               unsigned(heads[g * uint64_t(kSquareHeadSize) + 3]) << 8;
  if (claimed > pointCount)
    return 0;
  DinPoiMap fresh;
  cGeoFrame frame;
  unsigned counted = 0;
  const unsigned char *rec = points;
  for (unsigned g = 0; g < headCount; ++g) {
    const unsigned char *head = heads + g * uint64_t(kSquareHeadSize);
    const unsigned n = head[2] | unsigned(head[3]) << 8;
    if (n == 0)
      continue;
    // Byte 1 is the type and bytes 8 to 11 the square key. Heads that repeat both extend the same
    // list.
    vx_vector<cDinPoi> &list = fresh[head[1]][ReadU32(head + 8)];
    for (unsigned i = 0; i < n; ++i, rec += kSquarePointSize) {
      cDinPoi p;
      // The cast to a signed value comes before scaling, so that negative coordinates survive.
      p.lat = int32_t(ReadU32(rec)) * kDegreesPerBlockUnit;
      p.lon = int32_t(ReadU32(rec + 4)) * kDegreesPerBlockUnit;
      // Seconds become days: 129600 gives 1.5 days after kUnixEpochDay.
      p.time = ReadU32(rec + 8) / 86400.0 + kUnixEpochDay;
      list.push_back(p);
      // Only the first point of the whole block passes true and starts the frame; later groups go
      // on widening it.
      Widen(frame, counted++ == 0, p.lat, p.lon);
    }
  }
  std::lock_guard<std::mutex> hold(m_lock);
  m_dataFrame = frame;
  // Must come before the swap, after which fresh holds the old points. Those are freed once the
  // lock is released, because fresh was declared before hold.
  CheckNewPoi(fresh);
  m_points.swap(fresh);
  m_pointCount = counted;
  m_gridStale = true;
  return 1;
}

int VxDrawDinPoi::AddFromBinary(unsigned type, const unsigned char *data,
                                unsigned count, unsigned size, bool replace) {
  // Stays empty when there is no data; with replace set, such a call empties the type's kAnySquare
  // list.
  vx_vector<cDinPoi> list;
  cGeoFrame frame;
  if (count != 0 && data && size != 0) {
    // The record size is fixed: any other block is refused whole.
    if (uint64_t(count) * kTypeRecordSize != size)
      return 0;
    list.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      const unsigned char *rec = data + uint64_t(i) * kTypeRecordSize;
      cDinPoi p;
      p.lat = ReadDouble(rec);
      p.lon = ReadDouble(rec + 8);
      // The time is already a day number here, unlike the seconds of a square block.
      p.time = ReadDouble(rec + 16);
      // A point off the globe (or nowhere) is dropped: it would poison the
      // frame and searches.
      if (!(std::fabs(p.lat) <= 90.0) || !(std::fabs(p.lon) <= 180.0))
        continue;
      const cGeoPoint at(p.lat, p.lon);
      if (list.empty()) {
        Widen(frame, true, p.lat, p.lon);
      } else if (!frame.contain(at)) {
        frame.add(at);
      }
      list.push_back(p);
    }
  }
  DinPoiMap fresh;
  std::lock_guard<std::mutex> hold(m_lock);
  fresh[type][kAnySquare].swap(list);
  vx_vector<cDinPoi> &incoming = fresh[type][kAnySquare];
  if (!incoming.empty()) {
    // The frame also covers the other types, so the new one is joined to it and does not replace
    // it.
    vxdyn::Join(m_dataFrame, frame);
    vx_vector<TOwner> owners;
    // Texts are not part of the block, so those already set for this type are carried over to
    // incoming points with exactly the same coordinates.
    CollectOwners(owners);
    for (const TOwner &o : owners)
      if (o.type == type)
        SetOwner(o.type, o.lat, o.lon, o.text.c_str(), o.flag, fresh);
  }
  CheckNewPoi(fresh);
  // Only the kAnySquare list is replaced or extended; points of this type stored under square keys
  // stay.
  vx_vector<cDinPoi> &target = m_points[type][kAnySquare];
  if (replace) {
    target.swap(incoming);
  } else {
    target.insert(target.end(), incoming.begin(), incoming.end());
  }
  // Counted afresh, since a replaced list may have been longer or shorter than the new one.
  m_pointCount = CountItems();
  m_gridStale = true;
  return 1;
}

// The point goes to m_newPoints only, so counts and searches do not see it. It stays there until
// an import brings a point of its type close by, or the new points are switched off.
void VxDrawDinPoi::AddNewPoi(unsigned type, double lat, double lon) {
  if (!m_showNew)
    return;
  cDinPoi p;
  p.lat = lat;
  p.lon = lon;
  p.time = GetCurrentDoubleTimeUtc();
  std::lock_guard<std::mutex> hold(m_lock);
  m_newPoints[type][kAnySquare].push_back(p);
}

// Switching off discards the new points, and switching on again does not bring them back.
void VxDrawDinPoi::SetViewNewPoi(bool on) {
  m_showNew = on;
  if (on)
    return;
  std::lock_guard<std::mutex> hold(m_lock);
  m_newPoints.clear();
}

// Latitude and longitude are compared separately, in degrees, so the match area is a box; a
// difference of exactly eps does not match.
bool VxDrawDinPoi::IsPoiInList(const cDinPoi &p, const DinPoiSquares &lists,
                               double eps) {
  for (const auto &square : lists)
    for (const cDinPoi &q : square.second)
      if (std::fabs(p.lat - q.lat) < eps && std::fabs(p.lon - q.lon) < eps)
        return true;
  return false;
}

// Drops each new point that has an incoming point of the same type nearby, in whichever square it
// lies. Types missing from the incoming map keep theirs. Returns whether anything was dropped.
bool VxDrawDinPoi::CheckNewPoi(const DinPoiMap &incoming) {
  if (!m_showNew)
    return false;
  bool erased = false;
  for (auto &type : m_newPoints) {
    const auto seen = incoming.find(type.first);
    if (seen == incoming.end())
      continue;
    for (auto &square : type.second) {
      vx_vector<cDinPoi> &list = square.second;
      const auto end =
          std::remove_if(list.begin(), list.end(), [&](const cDinPoi &p) {
            return IsPoiInList(p, seen->second, kNewPoiEps);
          });
      // Tested before the erase, which invalidates end.
      erased = erased || end != list.end();
      list.erase(end, list.end());
    }
  }
  return erased;
}

// Changes the first point with exactly these coordinates and returns 1 even if nothing had to
// change. A null text toggles the flag and ignores the flag argument. Setting the text a point
// already has leaves its flag alone, so a label the user collapsed stays collapsed.
int VxDrawDinPoi::SetOwner(unsigned type, double lat, double lon,
                           const vxchar *text, uint8_t flag,
                           DinPoiMap &points) {
  const auto t = points.find(type);
  if (t == points.end())
    return 0;
  for (auto &square : t->second) {
    for (cDinPoi &p : square.second) {
      if (p.lat != lat || p.lon != lon)
        continue;
      if (!text) {
        p.flag = p.flag == 0 ? 1 : 0;
      } else if (p.text.compare(text) != 0) {
        p.text = text;
        p.flag = flag;
      }
      return 1;
    }
  }
  return 0;
}

int VxDrawDinPoi::SetOwner(unsigned type, double lat, double lon,
                           const vxchar *text) {
  // Null is turned away here because the inner SetOwner would take it as a request to toggle.
  if (!text)
    return 0;
  std::lock_guard<std::mutex> hold(m_lock);
  return SetOwner(type, lat, lon, text, 1, m_points);
}

// The caller holds the lock. An empty text means the point has no owner entry. The stable sort
// compares types only, so entries of one type keep the order of the walk.
void VxDrawDinPoi::CollectOwners(vx_vector<TOwner> &out) const {
  out.clear();
  for (const auto &type : m_points)
    for (const auto &square : type.second)
      for (const cDinPoi &p : square.second)
        if (!p.text.empty())
          out.push_back(TOwner{p.lat, p.lon, type.first, p.text, p.flag});
  std::stable_sort(out.begin(), out.end());
}

void VxDrawDinPoi::GetOwners(vx_vector<TOwner> &out) {
  std::lock_guard<std::mutex> hold(m_lock);
  CollectOwners(out);
}

// Empties the lists but keeps the type and its square keys in the map.
void VxDrawDinPoi::Clear(unsigned type) {
  std::lock_guard<std::mutex> hold(m_lock);
  const auto t = m_points.find(type);
  if (t == m_points.end())
    return;
  for (auto &square : t->second)
    square.second.clear();
  m_gridStale = true;
}

// Types not in the map get no entry in out, a cleared type gets an empty list, and a type named
// twice gets its points twice.
void VxDrawDinPoi::GetPois(const unsigned *types, unsigned n,
                           vx_map<unsigned, vx_vector<cDinPoi>> &out) {
  out.clear();
  if (!types || n == 0 || m_pointCount == 0)
    return;
  std::lock_guard<std::mutex> hold(m_lock);
  for (unsigned i = 0; i < n; ++i) {
    const auto t = m_points.find(types[i]);
    if (t == m_points.end())
      continue;
    vx_vector<cDinPoi> &list = out[types[i]];
    for (const auto &square : t->second)
      list.insert(list.end(), square.second.begin(), square.second.end());
  }
}

unsigned VxDrawDinPoi::CountItems() const {
  unsigned n = 0;
  for (const auto &type : m_points)
    for (const auto &square : type.second)
      n += unsigned(square.second.size());
  return n;
}

int VxDrawDinPoi::GetCountItems() {
  std::lock_guard<std::mutex> hold(m_lock);
  return int(CountItems());
}

// The caller holds the lock. On failure the previous centre stays.
bool VxDrawDinPoi::PrepareSpaceSearch(const cGeoFrame &frame) {
  if (m_pointCount == 0 || !m_dataFrame.is_valid() ||
      !m_dataFrame.intersect(frame))
    return false;
  m_centreLat = (frame.top + frame.bottom) / 2;
  m_centreLon = (frame.left + frame.right) / 2;
  m_centreCos = std::cos(m_centreLat * kRadiansPerDegree);
  return true;
}

bool VxDrawDinPoi::SetPoiSpaceSearch(const cGeoFrame &frame) {
  std::lock_guard<std::mutex> hold(m_lock);
  return PrepareSpaceSearch(frame);
}

bool VxDrawDinPoi::SetPoiSpaceSearch(double lat, double lon, double radiusKm,
                                     cGeoFrame &out) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_pointCount == 0 || !m_dataFrame.is_valid())
    return false;
  m_radiusKm = radiusKm;
  m_centreLat = lat;
  m_centreLon = lon;
  m_centreCos = std::cos(lat * kRadiansPerDegree);
  // A zero radius sets the centre only and leaves out unfilled.
  if (radiusKm == 0)
    return true;
  // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees, 1 km is about
  // 0.009 degrees of latitude but 0.018 of longitude.
  const double dLat = radiusKm * kDegreesPerMetre * 1000,
               dLon = dLat / m_centreCos;
  out = cGeoFrame(lat + dLat, lon - dLon, lat - dLat, lon + dLon);
  // The data frame is grown by the radius, so a centre outside the data but within reach of it
  // still passes.
  const cGeoFrame wide(m_dataFrame.top + dLat, m_dataFrame.left - dLon,
                       m_dataFrame.bottom - dLat, m_dataFrame.right + dLon);
  return wide.contain(cGeoPoint(lat, lon));
}

namespace {

// About 550 m of latitude: a warning frame meets a few cells.
constexpr double kGridCell = 0.005;
// A frame of more cells than this is walked point by point.
constexpr int64_t kGridMostCells = 1024;

// Degrees beyond any coordinate are brought in first, so a wild frame from a
// caller still gives a cell number that fits.
int64_t CellOf(double deg) {
  const double in = std::isfinite(deg) ? std::max(-400.0, std::min(400.0, deg)) : 0.0;
  // Floor, not truncation, keeps cells equal around zero: 0.001 falls in cell 0 and -0.001 in cell
  // -1.
  return int64_t(std::floor(in / kGridCell));
}
// Longitudes within 180 degrees give columns from -36000 to 36000, fewer than the factor 100000,
// so rows do not overlap. Row 10000 and column 6000 make 1000006000.
int64_t GridKey(int64_t row, int64_t column) { return row * 100000 + column; }

} // namespace

// The caller holds the lock. Each point is numbered in the order of the map walk, the same number
// the point by point search gives it.
void VxDrawDinPoi::RebuildGrid() {
  m_grid.clear();
  uint32_t order = 0;
  for (const auto &type : m_points)
    for (const auto &square : type.second)
      for (const cDinPoi &p : square.second)
        m_grid[GridKey(CellOf(p.lat), CellOf(p.lon))].push_back(
            GridEntry{p.lat, p.lon, p.time, type.first, order++});
  m_gridStale = false;
}

// True means the grid served the frame, even if no point was found.
bool VxDrawDinPoi::SearchGrid(const cGeoFrame &frame, unsigned typeMask,
                              uint32_t base) {
  // Frames across the meridian or wider than the grid serves are walked whole.
  if (frame.left > frame.right || frame.bottom > frame.top)
    return false;
  const int64_t r0 = CellOf(frame.bottom), r1 = CellOf(frame.top);
  const int64_t c0 = CellOf(frame.left), c1 = CellOf(frame.right);
  if ((r1 - r0 + 1) * (c1 - c0 + 1) > kGridMostCells)
    return false;
  if (m_gridStale)
    RebuildGrid();
  for (int64_t r = r0; r <= r1; ++r)
    for (int64_t c = c0; c <= c1; ++c) {
      // Edge cells reach beyond the frame, so their points are still tested one by one.
      const auto cell = m_grid.find(GridKey(r, c));
      if (cell == m_grid.end())
        continue;
      for (const GridEntry &e : cell->second)
        // The latitude test first: it is the frame's own, and cheap.
        if (e.lat >= frame.bottom && e.lat <= frame.top &&
            TypeTaken(typeMask, e.type) &&
            frame.contain(cGeoPoint(e.lat, e.lon)))
          AddResult(e.lat, e.lon, e.time, e.type, base + e.order);
    }
  return true;
}

void VxDrawDinPoi::AddResult(double lat, double lon, double time, uint32_t type,
                             uint32_t order) {
  m_results.push_back(cSearchDPoi{
      lat, lon, Dist2(lat, lon, m_centreLat, m_centreLon, m_centreCos), type,
      time, order});
}

bool VxDrawDinPoi::SearchItems(cGeoFrame &frame, unsigned typeMask) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!PrepareSpaceSearch(frame))
    return false;
  // Results kept from an earlier search come before this one's.
  const uint32_t base = m_results.empty() ? 0 : m_results.back().order + 1;
  if (!SearchGrid(frame, typeMask, base)) {
    uint32_t order = base;
    for (const auto &type : m_points)
      for (const auto &square : type.second)
        for (const cDinPoi &p : square.second) {
          if (TypeTaken(typeMask, type.first) &&
              frame.contain(cGeoPoint(p.lat, p.lon)))
            AddResult(p.lat, p.lon, p.time, type.first, order);
          // Counts skipped points as well, to match the numbers RebuildGrid hands out.
          ++order;
        }
  }
  std::sort(m_results.begin(), m_results.end());
  return !m_results.empty();
}

// SetPoiSpaceSearch takes the lock itself, so it must run before the lock here.
unsigned VxDrawDinPoi::SearchItems(double lat, double lon, double radiusKm) {
  cGeoFrame frame;
  if (!SetPoiSpaceSearch(lat, lon, radiusKm, frame))
    return 0;
  ResetSearch();
  // Compared with squared metres, which spares a root: 2 km gives 4000000.
  const double limit = radiusKm * 1000 * radiusKm * 1000;
  std::lock_guard<std::mutex> hold(m_lock);
  uint32_t order = 0;
  for (const auto &type : m_points)
    for (const auto &square : type.second)
      for (const cDinPoi &p : square.second)
        if (Dist2(p.lat, p.lon, m_centreLat, m_centreLon, m_centreCos) < limit)
          AddResult(p.lat, p.lon, p.time, type.first, order++);
  std::sort(m_results.begin(), m_results.end());
  return unsigned(m_results.size());
}

// Call before GetNextItem; 0xFFFFFFFF marks that there is nothing to step through.
bool VxDrawDinPoi::StartEnumItems() {
  m_enumPos = m_results.empty() ? 0xFFFFFFFF : 0;
  return !m_results.empty();
}

bool VxDrawDinPoi::GetNextItem(double *lat, double *lon, double *time,
                               unsigned *, unsigned *index, unsigned *type) {
  if (m_enumPos == 0xFFFFFFFF || m_enumPos >= m_results.size())
    return false;
  // The index is a place in m_results and holds only until the next search or reset.
  if (index)
    *index = m_enumPos;
  GetItemByInd(m_enumPos++, lat, lon, time, type);
  return true;
}

// Null outputs are skipped, and none is written when the index is past the results.
bool VxDrawDinPoi::GetItemByInd(unsigned i, double *lat, double *lon,
                                double *time, unsigned *type) const {
  if (i >= m_results.size())
    return false;
  const cSearchDPoi &r = m_results[i];
  if (lat)
    *lat = r.lat;
  if (lon)
    *lon = r.lon;
  if (time)
    *time = r.time;
  if (type)
    *type = r.type;
  return true;
}

// Results carry exact copies of the coordinates, so the inner SetOwner finds the point again and
// its null text toggles the label. If an import has removed the point since the search, nothing
// happens.
void VxDrawDinPoi::SelectPoiByIdx(unsigned i) {
  if (i >= m_results.size())
    return;
  const cSearchDPoi &r = m_results[i];
  std::lock_guard<std::mutex> hold(m_lock);
  SetOwner(r.type, r.lat, r.lon, nullptr, 0, m_points);
}

// Returns a copy made under the lock, so the caller can read it while imports go on.
DinPoiMap VxDrawDinPoi::Points() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_points;
}

DinPoiMap VxDrawDinPoi::NewPoints() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_newPoints;
}
