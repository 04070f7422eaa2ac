// The corridor around a stretch of the route: a rectangle reaching half the
// width to each side of every segment (and as far past its ends), the POIs
// of the tiles it meets tested against the rectangles, each kept once with
// its side and the route distance to its foot point.
#include "search/search_along_track.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "datafiles/le_bytes.h"
#include "foundation/geometry/coord_codec.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_boundary.h"

namespace {

constexpr double kUnitsPerMetre = 107.37418240000001;
constexpr uint32_t kHead = 12;
const cFrame kNoFrame(0x7FFFFFFF, 0x7FFFFFFF, vxlong(0x80000000u), vxlong(0x80000000u));

tagPOINT unitsOf(const GEO_POINT& g) { return tagPOINT{vx_geo_units(g.lon), vx_geo_units(g.lat)}; }

// An offset from a segment's start in its metric frame.
tagPOINT scaled(const tagPOINT& from, vxlong x, vxlong y, double cosine) {
  return tagPOINT{vx_trunc_int32((double(x) - from.x) * cosine), vx_trunc_int32(double(y) - from.y)};
}

cFrame boundsOf(const tagPOINT* pts, unsigned n) {
  cFrame f(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
  for (unsigned i = 1; i < n; ++i) {
    f.x1 = std::min(f.x1, pts[i].x), f.x2 = std::max(f.x2, pts[i].x);
    f.y1 = std::min(f.y1, pts[i].y), f.y2 = std::max(f.y2, pts[i].y);
  }
  return f;
}

bool overlaps(const cFrame& a, const cFrame& b) { return a.x1 < b.x2 && a.x2 > b.x1 && a.y1 < b.y2 && a.y2 > b.y1; }

}  // namespace

void VxSearch::AlongTrackDelete::operator()(VxAlongTrack* t) const { delete t; }

VxSearch::VxAlongTrack* VxSearch::AlongTrack() {
  if (!m_along) VxFailOnNoMemory("make the corridor along the route", [&] {
      m_along.reset(new VxAlongTrack(this));
      return 1;
    });
  return m_along.get();
}

void VxSearch::VxAlongTrack::Clear() {
  m_track = nullptr;
  m_built = false;
  m_list.clear();
  m_segments.clear();
}

int VxSearch::VxAlongTrack::CmpSearchOffset(const void* a, const void* b) {
  const uint32_t x = *static_cast<const uint32_t*>(a), y = *static_cast<const uint32_t*>(b);
  return x < y ? -1 : x > y;
}

int VxSearch::VxAlongTrack::IsOffsetIncluded(uint32_t offset, double* km) const {
  const void* found = std::bsearch(&offset, m_list.data(), m_list.size(), sizeof(Entry), CmpSearchOffset);
  if (!found) return 0;
  if (km) *km = static_cast<const Entry*>(found)->km;
  return 1;
}

double VxSearch::VxAlongTrack::SegmentMetres(const cGeoTrackInterpolator& track, unsigned i) {
  unsigned m0 = 0, m1 = 0;
  int scale = 0;
  const GEO_POINT* g0 = i ? track.GetGeoPoint(i - 1, &m0, &scale) : nullptr;
  const GEO_POINT* g1 = track.GetGeoPoint(i, &m1, nullptr);
  if (!g0 || !g1) return 0;
  if (!scale) return double(m1 - m0);
  // Not through whole units: a truncation a segment would lose metres over
  // a few hundred of them.
  const tagPOINT a = unitsOf(*g0), b = unitsOf(*g1);
  return std::hypot((double(b.x) - a.x) * 65536.0 / scale, double(b.y) - a.y) * kMetresPerGeoUnit;
}

double VxSearch::VxAlongTrack::TrackMetres(const cGeoTrackInterpolator& track) {
  double metres = 0;
  for (unsigned i = 1; i < track.GetPointsNumber(); ++i) metres += SegmentMetres(track, i);
  return metres;
}

int VxSearch::VxAlongTrack::InitSearch(double startKm, cGeoTrackInterpolator* track) {
  Clear();
  if (m_owner->m_head.version < 10 || !track || !std::isfinite(startKm)) return 0;
  m_track = track;
  m_startKm = startKm;
  const int32_t w = vx_trunc_int32(m_width * kUnitsPerMetre);
  const int ok = VxFailOnNoMemory("build the corridor along the route", [&] {
    if (!segments(w) || !tiles(w)) return 0;
    std::sort(m_list.begin(), m_list.end(), [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
    keepNearest();
    return 1;
  });
  vx_vector<Segment>().swap(m_segments);
  if (!ok) Clear();
  m_built = ok && track->GetPointsNumber();
  return ok;
}

// A segment gets its rectangle once the segments since the last one reach
// a quarter of the width number, so near-zero segments go without; a start
// whose scale value is 0 (a pole) has no cosine and takes no POI.
bool VxSearch::VxAlongTrack::segments(int32_t w) {
  const unsigned n = m_track->GetPointsNumber();
  m_segments.resize(n);
  double sum = 0, metres = 0;
  for (unsigned i = 1; i < n; ++i) {
    int scale = 0;
    const GEO_POINT* g0 = m_track->GetGeoPoint(i - 1, nullptr, &scale);
    Segment& s = m_segments[i];
    s.start = unitsOf(*g0);
    s.metres = metres;
    s.built = false;
    s.cosine = scale ? 65536.0 / scale : 0;
    m_track->SetFrameFourAngle(i, &kNoFrame);
    const tagPOINT end = unitsOf(*m_track->GetGeoPoint(i, nullptr, nullptr));
    const tagPOINT d = scaled(s.start, end.x, end.y, s.cosine);
    metres += SegmentMetres(*m_track, i);
    sum += std::hypot(double(d.x), double(d.y));
    if (!scale || sum < m_width / 4) continue;
    sum = 0;
    const tagPOINT origin{0, 0};
    tagPOINT corners[5];
    s.direction.CreateGeoFourAngleFix(65536, &origin, &d, w, corners);
    for (int k = 0; k < 4; ++k)
      corners[k] = tagPOINT{vx_trunc_int32(s.start.x + corners[k].x / s.cosine),
                            vx_trunc_int32(double(s.start.y) + corners[k].y)};
    corners[4] = corners[0];
    const cFrame f = boundsOf(corners, 4);
    m_track->SetFourAngle(i, corners);
    m_track->SetFrameFourAngle(i, &f);
    s.built = true;
  }
  return true;
}

bool VxSearch::VxAlongTrack::tiles(int32_t w) {
  cFrame frame;
  if (m_track->GetPointsNumber() < 2) return true;
  m_track->GetFrame(&frame);
  cFrame64 wide(frame);
  wide.x1 -= w, wide.y1 -= w, wide.x2 += w, wide.y2 += w;
  uint32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
  if (!m_owner->GetSpaceInRange(&wide, &r1, &r2, &c1, &c2)) return true;
  const uint32_t columns = m_owner->m_head.columns;
  for (uint32_t row = r1; row < r2; ++row)
    for (uint32_t col = c1; col < c2; ++col)
      if (!tile(row * columns + col)) return false;
  return true;
}

// The tile's block is read once, when the first segment meets its frame.
bool VxSearch::VxAlongTrack::tile(uint32_t index) {
  VxSearch& ix = *m_owner;
  cFrame tf;
  if (index >= ix.m_tiles.size() || !ix.m_tiles[index].size || !ix.GetTileGeoFrame(index, &tf)) return true;
  bool read = false;
  for (uint32_t i = 1; i < m_segments.size(); ++i) {
    if (m_startKm + m_segments[i].metres * 0.001 > m_maxKm) break;
    if (!m_segments[i].built || !overlaps(*m_track->GetFrameFourAngle(i), tf)) continue;
    if (!read && !ix.InitSpaceNameRecs(index)) return false;
    read = true;
    for (uint32_t pos = 0; pos + kHead <= ix.m_blockSize;) {
      const uint8_t* rec = ix.m_blockData + pos;
      const uint32_t length = vxle::get16(rec + 8);
      if (length < kHead || length > ix.m_blockSize - pos) break;
      record(ix.m_blockOffset + pos, rec, i);
      pos += length;
    }
  }
  return true;
}

void VxSearch::VxAlongTrack::record(uint32_t offset, const uint8_t* rec, uint32_t i) {
  const Segment& s = m_segments[i];
  const tagPOINT p{vxlong(vxle::get32(rec + 4)), vxlong(vxle::get32(rec))};
  const cFrame& f = *m_track->GetFrameFourAngle(i);
  if (!(f.x1 < p.x && p.x < f.x2 && f.y1 < p.y && p.y < f.y2)) return;
  tagPOINT quad[5];
  std::copy(m_track->GetFourAngle(i), m_track->GetFourAngle(i) + 5, quad);
  if (!cCoordTool::isInsideContur(&p, quad, 5)) return;
  const tagPOINT rel = scaled(s.start, p.x, p.y, s.cosine);
  tagPOINT turned, foot;
  s.direction.rotateFix(&rel, &turned);
  const uint32_t side = turned.x > 0 ? 1 : 2;
  if (!(side & m_sides)) return;
  turned.x = 0;
  s.direction.rotateBackFix(&turned, &foot);
  const double footMetres = std::hypot(double(foot.x), double(foot.y)) * kMetresPerGeoUnit;
  m_list.push_back(Entry{offset, i, m_startKm + (s.metres + footMetres) * 0.001});
}

// A route passing a POI twice finds it in two segments: the nearer pass
// stays, so the order by route distance puts it where the car meets it first.
void VxSearch::VxAlongTrack::keepNearest() {
  size_t out = 0;
  for (size_t k = 0; k < m_list.size(); ++k) {
    if (out && m_list[out - 1].offset == m_list[k].offset) {
      if (m_list[k].km < m_list[out - 1].km) m_list[out - 1] = m_list[k];
      continue;
    }
    m_list[out++] = m_list[k];
  }
  m_list.resize(out);
}
