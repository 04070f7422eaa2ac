/*
 * Runs the detection passes: each one pulls objects from the sources into a candidate list, tests
 * the candidates against the car's position and course, and returns the results sorted by
 * distance. Candidates, with their flags and state, and warnings live on between passes, while the
 * sorted index serves a single pass. The index must be sorted before the sources are read, because
 * the cookie search relies on it. Warning distances are brought up to date before the candidates
 * are checked, since a passed sign ends by them.
 */
#include "guidance/detection/detector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "mapdata/road_graph/rou_edge_info.h"

void VxDetector::AddDataSource(VxDetectDataSource* source) {
  if (source) m_sources.push_back(source);
}

void VxDetector::SetDetWidthObj(const unsigned* codes, unsigned count) {
  // A null array empties the list whatever the count. CheckCandidate finds codes by binary search,
  // so the sort is required.
  m_widthCodes.assign(codes, codes ? codes + count : codes);
  std::sort(m_widthCodes.begin(), m_widthCodes.end());
}

void VxDetector::SetDpoiSpeedObj(const unsigned* kinds, unsigned count) {
  m_speedKinds.assign(kinds, kinds ? kinds + count : kinds);
}

void VxDetector::SetDetectionDistances(double warn, double max) {
  // Both limits are only capped here, and squares are stored because distances are compared
  // squared: a warn of 80 becomes 50 and is kept as 2500.
  warn = std::min(warn, 50.0);
  m_warnDistance2 = warn * warn;
  m_maxDistance = std::min(max, 1000.0);
  m_maxDistance2 = m_maxDistance * m_maxDistance;
  m_changed = true;
}

bool VxDetector::IsChangeCondition(const cPoint* position, double course) const {
  if (m_changed) return true;
  if (position && m_lastPosition.getDist2(position, m_lastCosLatitude) > 25) return true;
  if (course < 0) course += 360;
  return std::fabs(m_lastCourse - course) > 3;
}

void VxDetector::StartPass(const cPoint* position, double course) {
  if (course < 0) course += 360;
  m_changed = false;
  if (position) {
    m_lastPosition = *position;
    // One cosine serves the whole pass; it scales east offsets, which shrink with latitude.
    m_lastCosLatitude = std::cos(position->y * kRadiansPerGeoUnit);
  }
  m_lastCourse = course;
}

namespace {

bool IsSignLayer(unsigned layer) { return layer == 70 || layer == 75; }
bool IsRadarLayer(unsigned layer) { return layer == 72 || layer == 76; }
bool HasWarning(const VX_CHECK_OBJ& o) {
  return (o.flags & (VX_CHECK_OBJ::kVisible | VX_CHECK_OBJ::kWarnFirst | VX_CHECK_OBJ::kWarnSecond)) != 0;
}

}  // namespace

void VxDetector::SetCurrRouteEdgeInfo(CRouEdgeInfo* info) {
  m_edgeInfo = info;
  // Only map signs are tied to the edge that AddWarnObject recorded for them; camera and POI
  // warnings stay.
  auto other = [info](const VX_WARNING_OBJ& w) {
    return w.source == VX_DETECT_TAG_MPOI && IsSignLayer(unsigned(w.id >> 48)) && (!info || w.routeEdge != info->fe);
  };
  m_warnings.erase(std::remove_if(m_warnings.begin(), m_warnings.end(), other), m_warnings.end());
}

void VxDetector::ResetDetectedObj() {
  m_objects.clear();
  m_index.clear();
  m_results.clear();
  m_warnings.clear();
}

int VxDetector::GetWarnObects(VX_WARNING_OBJ** objects) {
  // The pointer leads into the detector's own list, so a later pass, a reset or an edge change can
  // invalidate it.
  if (objects) *objects = m_warnings.empty() ? nullptr : m_warnings.data();
  return int(m_warnings.size());
}

int VxDetector::MakeDetection(const cPoint* position, double course, double speed, VxIsRoute* route,
                              VX_DETECTED_OBJ** objects) {
  if (course < 0) course += 360;
  m_results.clear();
  m_useRoute = route != nullptr;
  // Must come before the candidates are checked, as they are measured from m_lastPosition. It
  // clears the forced change even when there is no position.
  StartPass(position, course);
  int count = 0;
  if (position) {
    try {
      count = RunPass(*position, course, speed, route);
    } catch (const std::bad_alloc&) {
      // The candidates stay; their index is made again by the next pass.
      m_results.clear();
      m_index.clear();
      count = 0;
    }
  }
  if (objects) *objects = count ? m_results.data() : nullptr;
  return count;
}

int VxDetector::RunPass(const cPoint& position, double course, double speed, VxIsRoute* route) {
  SortCheckObjByCookie();
  Gather(position, speed);
  Dist2WarnObjects(position);
  for (uint32_t i : m_index) CheckCandidate(m_objects[i], course, speed, route);
  // The negative codes sort ahead of distances in metres: 120, -3 and 40 become -3, 40 and 120.
  // KeepCandidates relies on this when it takes the front result.
  std::stable_sort(m_results.begin(), m_results.end(),
                   [](const VX_DETECTED_OBJ& a, const VX_DETECTED_OBJ& b) { return a.distance < b.distance; });
  KeepCandidates(speed);
  return int(m_results.size());
}

void VxDetector::SortCheckObjByCookie() {
  m_index.resize(m_objects.size());
  for (size_t i = 0; i < m_index.size(); ++i) m_index[i] = uint32_t(i);
  std::stable_sort(m_index.begin(), m_index.end(), [this](uint32_t a, uint32_t b) {
    const VX_CHECK_OBJ &x = m_objects[a], &y = m_objects[b];
    return x.source != y.source ? x.source < y.source : x.cookie < y.cookie;
  });
}

size_t VxDetector::FindCheckObjByCookie(uint32_t source, uint64_t cookie, bool& found) const {
  // The 0 is a placeholder; the comparison uses the captured source and cookie. Its order must
  // match SortCheckObjByCookie, or known objects would look new.
  const auto at = std::lower_bound(m_index.begin(), m_index.end(), 0, [&](uint32_t i, int) {
    const VX_CHECK_OBJ& x = m_objects[i];
    return x.source != source ? x.source < source : x.cookie < cookie;
  });
  found = at != m_index.end() && m_objects[*at].source == source && m_objects[*at].cookie == cookie;
  return size_t(at - m_index.begin());
}

void VxDetector::Gather(const cPoint& position, double speed) {
  cPoint centre = position;
  cFrame frame(&centre, m_maxDistance, m_lastCosLatitude);
  for (VxDetectDataSource* source : m_sources) {
    source->SetParams(&centre, m_lastCosLatitude, speed);
    unsigned kind = 0;
    if (!source->OnStartEnumeration(&frame, &kind)) continue;
    cPoint point;
    double direction = DBL_MAX, angle = DBL_MAX;
    uint64_t cookie = 0;
    while (source->OnGetNextData(&point, &direction, &angle, &cookie)) {
      bool found = false;
      const size_t at = FindCheckObjByCookie(kind, cookie, found);
      // A known object is left as it is, so its flags and state carry over from earlier passes. A
      // new one enters the index at the place the search gave, which keeps the index sorted and
      // catches a cookie that a source delivers twice.
      if (!found) AddCandidate(*source, kind, point, direction, angle, cookie, at);
      // Reset for a source that leaves them unwritten; otherwise the next object would inherit
      // this one's direction and angle.
      direction = angle = DBL_MAX;
    }
  }
}

void VxDetector::AddCandidate(VxDetectDataSource& source, uint32_t kind, const cPoint& point, double direction,
                              double angle, uint64_t cookie, size_t at) {
  VX_CHECK_OBJ o;
  o.source = kind;
  o.cookie = cookie;
  o.point = point;
  o.direction = direction;
  if (angle != DBL_MAX) {
    o.angle = angle;
    // An angle of 30 degrees gives the cosine of 15, about 0.966, which is also the default for an
    // object without an angle.
    o.cosHalf = std::cos(angle / 2 * 0.017453292519943295);
  }
  if (const auto* adv = static_cast<const VX_DETECT_ADV_DATA*>(source.GetAdvData())) {
    o.code = adv->code;
    if (adv->valid) {
      // A distance of -1 becomes 0xFFFFFFFF here, the value that the warning code takes as not
      // given.
      o.distance1 = uint32_t(adv->distance1);
      o.distance2 = uint32_t(adv->distance2);
      o.direction1 = adv->direction1;
      o.direction2 = adv->direction2;
      o.state = int32_t(adv->flags);
      o.speed = adv->speed;
      o.cameraKind = adv->cameraKind;
    }
  }
  int marks = 0;
  if (const vxchar* acron = source.GetAcron(static_cast<unsigned short>(o.code), &marks)) {
    // At most six characters are copied, so the seventh stays zero and ends the text.
    for (size_t i = 0; i < 6 && acron[i]; ++i) o.acron[i] = acron[i];
  }
  o.marks = uint32_t(marks);
  // Room in the index is secured before the object is stored, so a failed allocation cannot leave
  // an object without its index entry.
  m_index.reserve(m_index.size() + 1);
  m_objects.push_back(o);
  m_index.insert(m_index.begin() + at, uint32_t(m_objects.size() - 1));
}

void VxDetector::Dist2WarnObjects(const cPoint& position) {
  for (VX_WARNING_OBJ& w : m_warnings) {
    const double d2 = position.getDist2(&w.reference, m_lastCosLatitude);
    // A passed sign counts the distance driven. The reference moves up only after more than 5 m,
    // so short steps are not lost: two moves of 3 m in line add nothing at first, then 6.
    if (w.state & 3) {
      if (d2 > 25) {
        w.distance += std::sqrt(d2);
        w.reference = position;
      }
    } else {
      // Before that the reference is the object's own point, so this is the straight distance to
      // it.
      w.distance = std::sqrt(d2);
    }
  }
}

void VxDetector::CheckCandidate(VX_CHECK_OBJ& obj, double course, double speed, VxIsRoute* route) {
  if (route) {
    tagPOINT at{obj.point.x, obj.point.y};
    double along = 0, direction = course, lateral = 0;
    bool onRoute = false;
    if (route->IsOnRoute(int64_t(obj.cookie), &at, &along, &direction, &lateral, &onRoute)) {
      if (std::binary_search(m_widthCodes.begin(), m_widthCodes.end(), obj.code) && std::fabs(lateral) > 5) return;
      obj.dist2 = along * along;
      obj.flags = onRoute ? obj.flags | VX_CHECK_OBJ::kOnRoute : obj.flags & ~VX_CHECK_OBJ::kOnRoute;
      obj.lateral = int32_t(std::lround(lateral));
      // The road's bearing at the object replaces the car's course, so a camera round a bend is
      // compared with the direction the car will have when it gets there.
      course = direction;
    } else {
      if (!HasWarning(obj)) {
        // Not processed, but kept only while near: behind the car it is
        // never matched again.
        obj.dist2 = m_lastPosition.getDist2(&obj.point, m_lastCosLatitude);
        return;
      }
      // A running warning is still processed, now without kOnRoute, so that it can end. dist2
      // keeps its value from an earlier pass.
      obj.flags &= ~VX_CHECK_OBJ::kOnRoute;
    }
  } else {
    obj.dist2 = m_lastPosition.getDist2(&obj.point, m_lastCosLatitude);
  }
  if (ProcessByKind(obj, course, speed)) Report(obj, course);
}

// True for an object of the kinds that are reported as they are seen.
bool VxDetector::ProcessByKind(VX_CHECK_OBJ& obj, double course, double speed) {
  if (obj.source == VX_DETECT_TAG_DPOI) return ProcessDPOI(obj, course, speed);
  if (obj.source != VX_DETECT_TAG_MPOI)
    return m_warnDistance2 <= obj.dist2 && obj.dist2 <= m_maxDistance2;
  const unsigned layer = obj.Layer();
  // Signs and cameras append their own coded results, so false keeps Report from adding them a
  // second time.
  if (IsSignLayer(layer)) {
    ProcessTrafSign(obj, course, speed);
    return false;
  }
  if (IsRadarLayer(layer)) {
    ProcessRadar(obj, course, speed);
    return false;
  }
  const double bySpeed = GetDistBySpeed(speed, true);
  const double limit = SpeedDependent(obj) ? bySpeed * bySpeed : m_maxDistance2;
  return ProcessPOI(obj, course, speed, limit) && obj.dist2 >= m_warnDistance2;
}

void VxDetector::Report(VX_CHECK_OBJ& obj, double course) {
  // ProcessPOI has already set kVisible on what it accepts, so this test is for objects of other
  // sources: they must lie in the car's front sector and, if they have a direction, have the car
  // in theirs.
  if (!HasWarning(obj)) {
    bool seen = IsInSector(m_lastPosition, course, m_sectorCos, 40, obj.point);
    if (seen && obj.direction != DBL_MAX)
      seen = IsInSector(obj.point, obj.direction, obj.cosHalf, 40, m_lastPosition);
    if (!seen) return;
    obj.flags |= VX_CHECK_OBJ::kVisible;
  }
  if (obj.flags & VX_CHECK_OBJ::kReported) return;
  for (const VX_DETECTED_OBJ& r : m_results)
    if (r.source == obj.source && r.cookie == obj.cookie && r.code == obj.code) return;
  AddDetectedObject(obj, std::sqrt(obj.dist2));
}

bool VxDetector::SpeedDependent(const VX_CHECK_OBJ& obj) const {
  if (obj.source == VX_DETECT_TAG_DPOI)
    return std::find(m_speedKinds.begin(), m_speedKinds.end(), obj.Layer()) != m_speedKinds.end();
  // For map objects the bit comes from the marks that GetAcron wrote when the candidate was added.
  return (obj.marks & 0x100) != 0;
}

double VxDetector::KeepLimit(const VX_CHECK_OBJ& obj, double speed) const {
  // The limits are squares, so a factor of 1.44 adds 20 percent to the distance and 4 doubles it:
  // a maximum of 1000 m keeps objects up to 1200 m, or 2400 m above 80 km/h if they depend on
  // speed. The margin stops an object at the edge of its range from being dropped and added anew
  // without its flags.
  const bool fast = speed > 80;
  if (obj.source == VX_DETECT_TAG_MPOI && IsSignLayer(obj.Layer())) {
    if (!SpeedDependent(obj)) return m_maxDistance2;
    const double d = GetDistBySpeed(speed, false);
    return d * d * 1.44;
  }
  if (obj.source == VX_DETECT_TAG_MPOI && IsRadarLayer(obj.Layer())) {
    const double d = obj.distance1;
    const double l = obj.distance1 != 0 && obj.distance1 != 0xFFFFFFFF ? d * d * 1.44 : m_maxDistance2;
    // Doubled above 80 km/h as in _ProcessRadar: a camera with a distance of 500 m is kept to 600
    // m, then to 1200 m.
    return fast ? l * 4 : l;
  }
  const double l = m_maxDistance2 * 1.44;
  return fast && SpeedDependent(obj) ? l * 4 : l;
}

void VxDetector::KeepCandidates(double speed) {
  // The survivors are gathered aside, so running out of memory here leaves m_objects as it was.
  vx_vector<VX_CHECK_OBJ> kept;
  kept.reserve(m_objects.size());
  for (const VX_CHECK_OBJ& o : m_objects) {
    // Only a warning still running keeps a candidate beyond its limit: one
    // that never warned (its state still the source's flags) would stay for
    // the whole drive.
    if (o.state == -1 || (o.state != 1 && o.dist2 > KeepLimit(o, speed))) continue;
    kept.push_back(o);
  }
  // Only the front result is marked as reported; other POI results can come again in the next
  // pass. A finished object is no longer in the kept list, so its code stays in the result.
  if (!m_results.empty()) {
    VX_DETECTED_OBJ& first = m_results.front();
    for (VX_CHECK_OBJ& o : kept) {
      if (o.cookie != first.cookie) continue;
      o.flags |= VX_CHECK_OBJ::kReported;
      if (first.distance == VX_DETECTED_OBJ::kStarted) first.distance = std::sqrt(o.dist2);
      break;
    }
  }
  m_objects.swap(kept);
  // The stored positions no longer fit the swapped list; the next pass builds them again.
  m_index.clear();
}

VX_WARNING_OBJ* VxDetector::FindWarnObject(uint32_t source, uint64_t cookie) {
  for (VX_WARNING_OBJ& w : m_warnings)
    if (w.source == source && w.id == cookie) return &w;
  return nullptr;
}

VX_WARNING_OBJ* VxDetector::AddWarnObject(const VX_CHECK_OBJ& obj, double length) {
  // One warning per object: a camera's second direction gets the one its first raised. The pointer
  // holds only until the list changes.
  if (VX_WARNING_OBJ* w = FindWarnObject(obj.source, obj.cookie)) return w;
  VX_WARNING_OBJ w;
  w.source = obj.source;
  w.id = obj.cookie;
  w.code = obj.code;
  w.state = 0;
  w.distance = std::sqrt(obj.dist2);
  w.secondDistance = length;
  w.reference = obj.point;
  w.speed = obj.speed;
  for (size_t i = 0; i < 6; ++i) w.acron[i] = obj.acron[i];
  w.routeEdge = m_edgeInfo ? m_edgeInfo->fe : 0;
  w.routeDistance = obj.lateral;
  m_warnings.push_back(w);
  return &m_warnings.back();
}

void VxDetector::EraseWarnObject(uint64_t cookie) {
  const auto it = std::find_if(m_warnings.begin(), m_warnings.end(),
                               [cookie](const VX_WARNING_OBJ& w) { return w.id == cookie; });
  if (it != m_warnings.end()) m_warnings.erase(it);
}

void VxDetector::AddDetectedObject(const VX_CHECK_OBJ& obj, double distance) {
  VX_DETECTED_OBJ r;
  r.source = obj.source;
  r.cookie = obj.cookie;
  r.distance = distance;
  r.code = obj.code;
  m_results.push_back(r);
}
