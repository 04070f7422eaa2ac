// The detector's geometry around the car and its processing of each kind of
// object: POI, dynamic POI, cameras and traffic signs.
#include <cfloat>
#include <cmath>

#include "guidance/detection/detector.h"

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr int32_t kNoDirection = -720;
constexpr uint32_t kNoDistance = 0xFFFFFFFF;

bool IsRectCamera(const VX_CHECK_OBJ& o) {
  return o.cameraKind == 2 || o.code == 18950 || o.code == 18952 || o.code == 18059;
}

// The limit of a range given as a distance, the maximum one for 0.
double RangeLimit2(double d, double max2) { return d == 0 ? max2 : d * d; }

}  // namespace

bool VxDetector::IsInView(const cPoint& p, double course, const cPoint& q) const {
  const double c = course * kRad, k = m_lastCosLatitude;
  // Projects the offset to q on the heading, clockwise from north: positive is ahead, and a point
  // exactly abeam is not in view.
  return double(q.y - p.y) * std::cos(c) + double(q.x - p.x) * k * std::sin(c) > 0;
}

bool VxDetector::IsInSector(const cPoint& p, double course, double cosHalf, double offset, const cPoint& q) const {
  if (cosHalf == DBL_MAX) return IsInView(p, course, q);
  const double c = course * kRad, k = m_lastCosLatitude;
  double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
  if (offset != 0) {
    // Tested from p itself, before the apex moves forward, so nothing behind the car can pass.
    if (dy * std::cos(c) + dx * k * std::sin(c) < 0) return false;
    const double ahead = offset / 2 * kUnitsPerMetre;
    // Divided by the cosine because dx is still in unscaled east units and is multiplied by it
    // below.
    dx -= ahead * std::sin(c) / k;
    dy -= ahead * std::cos(c);
  }
  // East comes first in atan2, which gives a bearing from north. Comparing cosines needs no care
  // at 0/360: 350 and 10 degrees differ by 20 either way.
  return std::cos(c - std::atan2(dx * k, dy)) > cosHalf;
}

bool VxDetector::IsInRect(const cPoint& p, double course, double length, double width, const cPoint& q) const {
  const double c = course * kRad, k = m_lastCosLatitude;
  const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
  const double along = dy * std::cos(c) + dx * k * std::sin(c);
  // The offset across the heading; the width is shared by both sides, so 40 allows just under 20 m
  // left or right.
  const double across = -dy * std::sin(c) + dx * k * std::cos(c);
  return along >= 0 && along <= length * kUnitsPerMetre && std::fabs(across) < width * kUnitsPerMetre / 2;
}

bool VxDetector::IsInCarView(const cPoint& p, double course, double speed, const cPoint& q) const {
  const double width = speed > 90 ? 50 : speed > 60 ? 100 : 200;
  return IsInRect(p, course, m_maxDistance, width, q);
}

bool VxDetector::IsCoDir(double a, double b) const {
  const double d = std::fabs(a - b);
  // The second test covers the wrap at north: with 45 degrees, 350 and 10 differ by 340, which is
  // above 315. Both angles must be in the same 0 to 360 range.
  return d <= m_codirAngle || d > 360 - m_codirAngle;
}

bool VxDetector::IsContrDir(double a, double b) const {
  const double d = std::fabs(a - b);
  // No wrap test is needed for angles within 0 to 360, since opposite ones differ by about 180
  // either way round: with 45 degrees, a difference between 135 and 225 passes.
  return 180 - m_codirAngle < d && d < 180 + m_codirAngle;
}

double VxDetector::GetDistBySpeed(double speed, bool useMax) const {
  // The factor is 7 / 3.6, from km/h to metres in 7 s: 120 gives 233 m, while 100 gives 194 and is
  // raised to 201 without useMax.
  return std::max(speed * 1.9444444444444444, useMax ? m_maxDistance : 201.0);
}

bool VxDetector::ProcessPOI(VX_CHECK_OBJ& obj, double course, double speed, double limit) {
  const bool visible = m_useRoute ? (obj.flags & VX_CHECK_OBJ::kOnRoute) && m_warnDistance2 <= obj.dist2 &&
                                        obj.dist2 <= limit
                                  : IsInCarView(m_lastPosition, course, speed, obj.point) && obj.dist2 <= limit;
  if (visible) {
    // The warning is raised only on the change to visible; later passes just confirm it. State 1
    // then keeps the candidate beyond its distance limit.
    if (!(obj.flags & VX_CHECK_OBJ::kVisible)) {
      AddWarnObject(obj, 0);
      obj.state = 1;
    }
    obj.flags |= VX_CHECK_OBJ::kVisible;
    return true;
  }
  if (obj.flags & VX_CHECK_OBJ::kVisible) {
    EraseWarnObject(obj.cookie);
    // KeepCandidates drops the object at the end of this pass, so it can return only as a new
    // candidate with clean flags.
    obj.state = -1;
  }
  obj.flags &= ~VX_CHECK_OBJ::kVisible;
  return false;
}

bool VxDetector::ProcessDPOI(VX_CHECK_OBJ& obj, double course, double speed) {
  // Four times the square is twice the distance: a maximum of 1000 m becomes 2000 m.
  return ProcessPOI(obj, course, speed, SpeedDependent(obj) ? 4 * m_maxDistance2 : m_maxDistance2);
}

bool VxDetector::ProcessRadar(VX_CHECK_OBJ& obj, double course, double speed) {
  return _ProcessRadar(obj, course, speed, false, false);
}

// Whether the car at the pass's position sees the camera's direction i
// (1 or 2) from within its warning distance d.
bool VxDetector::RadarSees(const VX_CHECK_OBJ& obj, double course, int i, double d, bool codirSecond) const {
  const bool onRoute = (obj.flags & VX_CHECK_OBJ::kOnRoute) != 0;
  // Without directions the camera's own view is unknown, so the test turns round: is the camera
  // within 15 degrees of the car's heading, seen from 10 m ahead of it.
  if (obj.direction1 == kNoDirection && obj.direction2 == kNoDirection)
    return m_useRoute ? onRoute : IsInSector(m_lastPosition, course, kCameraCosHalf, 20, obj.point);
  const int32_t dir = i == 1 ? obj.direction1 : obj.direction2;
  if (dir == kNoDirection) return false;
  // The camera's direction must oppose the course, as for a camera facing oncoming cars. For
  // signs, codirSecond also lets the second direction agree with it.
  if (!IsContrDir(course, dir) && !(codirSecond && i == 2 && IsCoDir(course, dir))) return false;
  // With a route, lying on it ahead is enough, and the sector and rectangle tests are left out.
  if (m_useRoute) return onRoute;
  if (obj.cameraKind != 1 && IsRectCamera(obj)) return IsInRect(obj.point, dir, d, 40, m_lastPosition);
  return IsInSector(obj.point, dir, obj.cosHalf, 40, m_lastPosition);
}

bool VxDetector::_ProcessRadar(VX_CHECK_OBJ& obj, double course, double speed, bool codirSecond, bool checkLimit) {
  if (checkLimit && obj.speed > speed) return false;
  // A camera without directions is one warning, not one per direction.
  const int last = obj.direction1 == kNoDirection && obj.direction2 == kNoDirection ? 1 : 2;
  bool visible = false;
  for (int i = 1; i <= last; ++i) {
    const uint32_t given = i == 1 ? obj.distance1 : obj.distance2;
    // A missing distance becomes the maximum. A distance of 0 stays 0 through the doubling, and
    // RangeLimit2 then turns it into the maximum. A given 300 m reaches 600 m above 80 km/h.
    double d = given == kNoDistance ? std::round(m_maxDistance) : double(given);
    if (speed > 80) d *= 2;
    const uint8_t bit = i == 1 ? VX_CHECK_OBJ::kWarnFirst : VX_CHECK_OBJ::kWarnSecond;
    // Coming nearer than the warn distance also counts as not visible, so a running warning then
    // ends with kOutOfView.
    visible = RadarSees(obj, course, i, d, codirSecond) && obj.dist2 >= m_warnDistance2;
    const bool within = obj.dist2 <= RangeLimit2(d, m_maxDistance2);
    if (visible && within) {
      // Each direction has its own bit, so a start is reported once per direction and an end only
      // after a start.
      if (!(obj.flags & bit)) {
        AddDetectedObject(obj, VX_DETECTED_OBJ::kStarted);
        AddWarnObject(obj, 0);
        obj.state = 1;
      }
      obj.flags |= bit | VX_CHECK_OBJ::kReported;
    } else if (obj.flags & bit) {
      AddDetectedObject(obj, visible ? VX_DETECTED_OBJ::kOutOfRange : VX_DETECTED_OBJ::kOutOfView);
      EraseWarnObject(obj.cookie);
      obj.state = -1;
      obj.flags &= ~bit;
    }
  }
  return visible;
}

bool VxDetector::ProcessTrafSign(VX_CHECK_OBJ& obj, double course, double speed) {
  // A sign with two directions is handled like a camera and uses bit 4 as kWarnSecond. The code
  // below uses the same bit as kPassed, so the two paths must stay apart.
  if (obj.direction2 != kNoDirection) return _ProcessRadar(obj, course, speed, true, true);
  const bool valid = obj.distance1 != 0 && obj.distance1 != kNoDistance;
  double d = 0;
  // A speed-dependent sign takes the larger value: at 120 km/h a given 150 m becomes 233 m. Others
  // use their own distance, or else 50 m without a direction and the maximum with one.
  if (SpeedDependent(obj))
    d = std::max(GetDistBySpeed(speed, false), valid ? double(obj.distance1) : 0.0);
  else
    d = valid ? double(obj.distance1) : obj.direction1 == kNoDirection ? 50 : m_maxDistance;
  if (obj.flags & VX_CHECK_OBJ::kVisible) return SignGoesOn(obj, course, d);
  return SignStarts(obj, course, d);
}

bool VxDetector::SignStarts(VX_CHECK_OBJ& obj, double course, double d) {
  const bool onRoute = (obj.flags & VX_CHECK_OBJ::kOnRoute) != 0;
  if (obj.direction1 == kNoDirection) {
    const bool visible = m_useRoute ? onRoute : IsInSector(m_lastPosition, course, m_sectorCos, 0, obj.point);
    if (obj.dist2 >= d * d || !visible) return false;
  } else {
    // On the route too the car must drive against it: a sign it does not
    // face would start again at every pass that its warning ends.
    const bool visible = IsContrDir(course, obj.direction1) &&
                         (m_useRoute ? onRoute : IsInSector(obj.point, obj.direction1, obj.cosHalf, 0, m_lastPosition));
    if (!visible || obj.dist2 > RangeLimit2(d, m_maxDistance2)) return false;
  }
  obj.state = 1;
  AddDetectedObject(obj, VX_DETECTED_OBJ::kStarted);
  // The second distance is the length the sign applies over. With 0 the passed mode is never
  // entered, as no distance is below it.
  AddWarnObject(obj, obj.distance2 == kNoDistance ? 0 : double(obj.distance2));
  obj.flags |= VX_CHECK_OBJ::kVisible | VX_CHECK_OBJ::kReported;
  return true;
}

// A sign warned of: kept while ahead, in range and facing the car; behind
// it, a sign with a direction applies over its length (passed mode).
bool VxDetector::SignGoesOn(VX_CHECK_OBJ& obj, double course, double d) {
  // May be null, because SetCurrRouteEdgeInfo can remove the warning while the candidate stays.
  VX_WARNING_OBJ* w = FindWarnObject(obj.source, obj.cookie);
  const bool directed = obj.direction1 != kNoDirection;
  auto finish = [&]() {
    EraseWarnObject(obj.cookie);
    obj.state = -1;
    return false;
  };
  if (obj.flags & VX_CHECK_OBJ::kPassed) {
    // Dist2WarnObjects has already added this pass's movement, so a sign with a length of 300 m
    // ends once more than 300 m are counted.
    if (w && w->distance <= w->secondDistance) return true;
    return finish();
  }
  const bool ahead = m_useRoute ? (obj.flags & VX_CHECK_OBJ::kOnRoute) != 0
                                : IsInSector(m_lastPosition, course, m_sectorCos, 0, obj.point);
  const bool facing = !directed || IsContrDir(course, obj.direction1);
  if (ahead && facing && obj.dist2 <= RangeLimit2(d, m_maxDistance2)) return true;
  // A sign still ahead but out of range or no longer faced ends here; only one that is no longer
  // ahead can go on to passed mode.
  if (ahead || !w) return finish();
  w->state |= 4;
  if (!directed) return finish();
  const double back = std::fmod(obj.direction1 + 180.0, 360.0);
  // Measured afresh, because obj.dist2 may hold the distance along the route.
  const double straight2 = m_lastPosition.getDist2(&obj.point, m_lastCosLatitude);
  // Behind it the car still drives the way it came: against the sign.
  if (IsInSector(obj.point, back, obj.cosHalf, 0, m_lastPosition) && straight2 < w->secondDistance * w->secondDistance &&
      IsContrDir(course, obj.direction1)) {
    // This bit switches Dist2WarnObjects to counting the distance driven, starting from the
    // straight distance already covered and from the car's present position.
    w->state |= 1;
    w->distance = std::sqrt(straight2);
    w->reference = m_lastPosition;
    obj.flags |= VX_CHECK_OBJ::kPassed;
    return true;
  }
  return finish();
}
