// The location store's filter and extrapolation, and the route simulator's
// positions.
#include "mapview/location/location_store.h"

#include <cmath>
#include <cstring>

#include "foundation/memory/memory_boundary.h"
#include "foundation/time/tick_clock.h"

namespace {
const double kKmPerDegree = 111.11111111111111;
const double kRadPerDegree = 0.01745329252;
const uint32_t kLostAfterMs = 120000;
const int32_t kFrozenAfterMs = 5000;

// Little-endian whatever the host: 0x12345678 becomes 78 56 34 12, so a log reads the same on
// another machine.
void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t GetU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void PutF64(unsigned char* p, double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  PutU32(p, static_cast<uint32_t>(v));
  PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}
double GetF64(const unsigned char* p) {
  uint64_t v = uint64_t(GetU32(p)) | uint64_t(GetU32(p + 4)) << 32;
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

VX_LOCATION_DATA Fix(double latitude, double longitude, double speed, double course, int state,
                     unsigned flags, uint32_t tickOffset, uint32_t gpsOffset) {
  VX_LOCATION_DATA d;
  d.latitude = latitude;
  d.longitude = longitude;
  d.speed = speed;
  d.course = course;
  d.state = state;
  d.noExtrapolation = static_cast<int32_t>(flags & 1);
  d.tickOffset = tickOffset;
  d.gpsTimeOffset = gpsOffset;
  return d;
}

VX_LOCATION_DATA WithAge(VX_LOCATION_DATA location, int32_t dt) {
  location.age = dt < 0 ? 0 : static_cast<uint32_t>(dt);
  return location;
}
}  // namespace

// Lays the fields out one by one instead of copying the struct, so its padding never reaches the
// file. VxDecodeLocation must keep the same offsets; it ignores the last four bytes, written as
// zero.
void VxEncodeLocation(const VX_LOCATION_DATA& in, unsigned char out[VX_LOCATION_RECORD_SIZE]) {
  PutF64(out, in.latitude);
  PutF64(out + 8, in.longitude);
  PutF64(out + 16, in.speed);
  PutF64(out + 24, in.course);
  PutU32(out + 32, static_cast<uint32_t>(in.state));
  PutU32(out + 36, static_cast<uint32_t>(in.noExtrapolation));
  PutU32(out + 40, in.tickOffset);
  PutU32(out + 44, in.gpsTimeOffset);
  PutU32(out + 48, in.age);
  PutU32(out + 52, 0);
}

VX_LOCATION_DATA VxDecodeLocation(const unsigned char in[VX_LOCATION_RECORD_SIZE]) {
  VX_LOCATION_DATA out;
  out.latitude = GetF64(in);
  out.longitude = GetF64(in + 8);
  out.speed = GetF64(in + 16);
  out.course = GetF64(in + 24);
  out.state = static_cast<int32_t>(GetU32(in + 32));
  out.noExtrapolation = static_cast<int32_t>(GetU32(in + 36));
  out.tickOffset = GetU32(in + 40);
  out.gpsTimeOffset = GetU32(in + 44);
  out.age = GetU32(in + 48);
  return out;
}

bool VxParseGpsLog(const unsigned char* bytes, size_t size, vx_vector<VX_LOCATION_DATA>& out) {
  out.clear();
  const size_t whole = size / VX_LOCATION_RECORD_SIZE;
  try {
    out.reserve(whole);
    for (size_t i = 0; i < whole; ++i) out.push_back(VxDecodeLocation(bytes + i * VX_LOCATION_RECORD_SIZE));
  } catch (...) {
    VxRethrowUnlessNoMemory();
    out.clear();
    return false;
  }
  return true;
}

// One mutex for all stores, and not a recursive one: a method that holds it must not call another
// that takes it, such as GetFixCount.
std::mutex& VxGpsMutex() {
  static std::mutex mutex;
  return mutex;
}

VxLocation::VxLocation(VxWorkSpace* workSpace) : m_workSpace(workSpace) {}

uint32_t VxLocation::GetFixCount() const {
  std::lock_guard<std::mutex> lock(VxGpsMutex());
  return m_count;
}

// Speeds are in km/h and dt in milliseconds, which must not be zero. Speeding up counts half: 50
// to 54 km/h in 1000 ms gives 0.004, halved to 0.002, while 54 to 50 stays at -0.004.
VxLocation::Step VxLocation::MeasureStep(const VX_LOCATION_DATA& from, const VX_LOCATION_DATA& to,
                                         double dt) {
  Step s;
  s.acceleration = (to.speed - from.speed) / dt;
  if (s.acceleration > 0.0) s.acceleration /= 2.0;
  const double dLat = to.latitude - from.latitude;
  const double dLon = to.longitude - from.longitude;
  s.latSign = dLat < 0.0 ? -1 : 1;
  s.lonSign = dLon < 0.0 ? -1 : 1;
  s.absLat = std::fabs(dLat);
  s.absLon = std::fabs(dLon);
  s.cosine = std::cos(to.latitude * kRadPerDegree);
  return s;
}

void VxLocation::KeepStep(const Step& step) {
  m_acceleration = step.acceleration;
  m_latSign = step.latSign;
  m_lonSign = step.lonSign;
  m_absLat = step.absLat;
  m_absLon = step.absLon;
  m_cosine = step.cosine;
}

void VxLocation::SetMeasuredLocation(double latitude, double longitude, double speedMs,
                                     double course, int, int state, uint32_t gpsTime, int, double,
                                     double, unsigned flags) {
  // A fix must name a place on the earth: comparisons with NaN are all
  // false, so it would pass every plausibility test below.
  const bool placed = std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90.0 &&
                      std::fabs(longitude) <= 180.0;
  if (state >= 0 && !placed) return;
  if (m_routeMode.load()) return;
  std::lock_guard<std::mutex> lock(VxGpsMutex());
  // Asked again under the lock, as SetByRouteMode may have switched the mode while this call
  // waited; the first test only spares the wait.
  if (m_routeMode.load()) return;
  if (!placed) {
    latitude = m_current.latitude;
    longitude = m_current.longitude;
  }
  double speed = speedMs * 3.6;
  const uint32_t tick = VXGetTickCount();
  const uint32_t gps = gpsTime ? gpsTime : tick;
  // The first fix of a series sets the zero of both clocks, so this must come before the offsets
  // are taken. A long loss of fixes or a mode change also brings the count back to zero.
  if (m_count == 0) {
    m_log.InitLog();
    m_startTick = tick;
    m_gpsTimeBase = gps;
  }
  const uint32_t tickOffset = tick - m_startTick;
  const uint32_t gpsOffset = gps - m_gpsTimeBase;
  if (state < 0) {
    StoreNoFix(latitude, longitude, speed, course, state, flags, tickOffset, gpsOffset);
    return;
  }
  // Written as a negated test so that NaN fails it too; an unusable speed or course falls back to
  // the last one kept.
  if (!(speed >= 0.0 && std::isfinite(speed))) speed = m_lastSpeed;
  if (!(flags & 0x10) || !(course >= -360.0 && course <= 360.0)) course = m_lastCourse;
  m_lastSpeed = speed;
  m_lastCourse = course;
  // The fix goes into the oldest of three slots, leaving the two that extrapolation reads
  // untouched. It counts only once StoreFix raises m_count; a rejected one is overwritten by the
  // next.
  VX_LOCATION_DATA& fix = Slot(m_count);
  fix = Fix(latitude, longitude, speed, course, state, flags, tickOffset, gpsOffset);
  StoreFix(fix);
}

void VxLocation::StoreNoFix(double latitude, double longitude, double speed, double course,
                            int state, unsigned flags, uint32_t tickOffset, uint32_t gpsOffset) {
  VX_LOCATION_DATA& slot = Slot(m_count);
  if (m_count < 2) {
    m_current.state = state;
    slot = m_current;
  } else {
    slot = Fix(latitude, longitude, speed, course, state, flags, tickOffset, gpsOffset);
    m_log.WriteLog(&slot);
    m_current = slot;
  }
  // State -1 leaves the earlier fixes as they are, so extrapolation goes on from them. Any other
  // negative state marks the whole ring, and with two or more fixes GetExtrapolatedLocation then
  // returns false.
  if (state == -1) return;
  for (VX_LOCATION_DATA& s : m_ring) s.state = state;
  m_lastSpeed = 0.0;
  m_lastCourse = 0.0;
}

// The filter: a fix is taken only when GPS time moved on, the speed change is
// plausible and the implied speed is below the maximum; a jump becomes the
// new reference instead. The step values are kept only for an accepted fix,
// so a rejected fix never steers the extrapolation.
void VxLocation::StoreFix(VX_LOCATION_DATA& fix) {
  if (m_count == 0) {
    m_acceleration = 0.0;
    m_unconfirmedJump = false;
    m_count = 1;
    m_current = fix;
    m_log.WriteLog(&fix);
    return;
  }
  VX_LOCATION_DATA& previous = Slot(m_count + 2);
  // Signed, so that a GPS time running backwards comes out negative and is refused together with a
  // repeated one.
  const int32_t dt = static_cast<int32_t>(fix.gpsTimeOffset - previous.gpsTimeOffset);
  if (dt <= 0) return;
  const Step step = MeasureStep(previous, fix, dt);
  if (std::fabs(step.acceleration) >= m_maxAcceleration) return;
  const double north = (fix.latitude - previous.latitude) * kKmPerDegree;
  const double east = step.cosine * (fix.longitude - previous.longitude) * kKmPerDegree;
  const double km = std::sqrt(east * east + north * north);
  if (km * 3600000.0 / dt >= m_maxSpeed) {
    // The jump replaces the previous fix with the count unchanged, so the next fix is measured
    // from the new place. Meanwhile m_current keeps the old position, which is returned until a
    // fix near the new place confirms it.
    previous = fix;
    m_unconfirmedJump = true;
    return;
  }
  KeepStep(step);
  m_unconfirmedJump = false;
  ++m_count;
  m_current = fix;
  m_log.WriteLog(&fix);
}

// Returns true while out holds a position to use. lastFix points into the ring itself, not at a
// copy, so later fixes overwrite what it shows.
bool VxLocation::GetExtrapolatedLocation(VX_LOCATION_DATA& out, VX_LOCATION_DATA** lastFix) {
  std::lock_guard<std::mutex> lock(VxGpsMutex());
  const uint32_t t = VXGetTickCount() - m_startTick;
  m_log.ProcSimulData(t);
  if (lastFix) *lastFix = nullptr;
  if (m_count == 0) {
    out = m_current;
    out.state = -2;
    return false;
  }
  if (m_count == 1) {
    if (lastFix) *lastFix = &m_ring[0];
    out = m_current;
    return true;
  }
  // The newest fix and the one before it: with m_count 5 they lie in slots 1 and 0. Adding 2 and 1
  // gives the same slots as subtracting 1 and 2.
  const uint32_t aSlot = (m_count + 2) % 3, bSlot = (m_count + 1) % 3;
  const VX_LOCATION_DATA& a = m_ring[aSlot];
  const VX_LOCATION_DATA& b = m_ring[bSlot];
  if (lastFix) *lastFix = &m_ring[aSlot];
  const int32_t dt = static_cast<int32_t>(t - a.tickOffset);
  if (a.state < 0) {
    out = WithAge(m_current, dt);
    return a.state == -1;
  }
  // Tested before the loss limit, so a standing position is held however long no fix comes.
  if (m_standing && a.speed < 3.0) {
    out = WithAge(m_current, dt);
    out.speed = 0.0;
    return true;
  }
  m_standing = 0;
  if (dt > static_cast<int32_t>(kLostAfterMs)) {
    m_count = 0;
    m_current.state = -2;
    out = m_current;
    return false;
  }
  const int32_t gpsDt = static_cast<int32_t>(a.gpsTimeOffset - b.gpsTimeOffset);
  if (dt > kFrozenAfterMs || a.noExtrapolation || b.noExtrapolation || m_unconfirmedJump) {
    out = WithAge(m_current, dt);
    m_log.WriteCalc(m_count, bSlot, aSlot, &out, dt, gpsDt, 0.0, 0.0);
    return true;
  }
  // Extrapolate divides by this interval, so the newest fix is returned where it is.
  if (gpsDt <= 0) {
    out = WithAge(a, dt);
    m_log.WriteCalc(m_count, bSlot, aSlot, &out, dt, gpsDt, 0.0, 0.0);
    return true;
  }
  Extrapolate(out, a, b, dt, gpsDt);
  m_log.WriteCalc(m_count, bSlot, aSlot, &out, dt, gpsDt, a.latitude - b.latitude,
                  a.longitude - b.longitude);
  m_current = out;
  return true;
}

void VxLocation::Extrapolate(VX_LOCATION_DATA& out, const VX_LOCATION_DATA& a,
                             const VX_LOCATION_DATA& b, int32_t dt, int32_t gpsDt) {
  // A dt of 500 after two fixes 1000 ms apart gives 0.5: half of their last step is added to the
  // newest position.
  const double ratio = static_cast<double>(dt) / gpsDt;
  const double dLat = a.latitude - b.latitude;
  const double dLon = a.longitude - b.longitude;
  out = WithAge(a, dt);
  out.noExtrapolation = 0;
  out.latitude = a.latitude + dLat * ratio;
  out.longitude = a.longitude + dLon * ratio;
  // A higher state damps the change of speed: with ratio 0.5 and state 4, k is 0.125, so 52 then
  // 60 km/h gives 61. The cap at 1 limits the change to one full step.
  double h = a.state > b.state ? a.state : b.state;
  if (h < 1.0) h = 1.0;
  double k = ratio / h;
  if (k > 1.0) k = 1.0;
  out.speed = a.speed + (a.speed - b.speed) * k;
  if (out.speed < 1.5) out.speed = 0.0;
  if (std::fabs(out.speed - m_current.speed) < 0.5) out.speed = m_current.speed;
  m_standing = out.speed == 0.0;
  if (a.speed > 20.0 && b.speed > 20.0 && m_acceleration > 0.0) {
    // Half of acceleration times time squared, in metres: 1000 ms at 0.002 km/h per ms gives about
    // 0.28.
    const double s = static_cast<double>(dt) * dt * m_acceleration / 1000.0 / 3.6 * 0.5;
    double sLat, sLon;
    // The larger step is the divisor, so it is zero only when both are, which the first branch
    // tests. One metre of latitude is about 9e-06 degrees; longitude needs more of them away from
    // the equator, hence the cosine.
    if (m_absLat >= m_absLon) {
      sLat = s * 9e-06;
      sLon = m_absLat > 0.0 ? sLat * m_absLon / m_absLat : 0.0;
    } else {
      sLon = s * 9e-06 / m_cosine;
      sLat = sLon * m_absLat / m_absLon;
    }
    out.latitude += m_latSign * sLat;
    out.longitude += m_lonSign * sLon;
  } else if (a.speed < 3.0 && b.speed < 3.0) {
    // Takes effect from the next call, which then holds the position just computed.
    m_standing = 1;
    out.speed = 0.0;
  }
}

void VxLocation::SetByRouteMode(int on) {
  std::lock_guard<std::mutex> lock(VxGpsMutex());
  // Switching either way starts an empty series, so a measured fix and a route position are never
  // paired.
  m_routeMode = on;
  m_count = 0;
  m_standing = 0;
  m_unconfirmedJump = false;
}

void VxLocation::SetRouteLocation(double latitude, double longitude, double speed, double course,
                                  int state, unsigned long) {
  std::lock_guard<std::mutex> lock(VxGpsMutex());
  if (!m_routeMode.load()) return;
  const uint32_t now = VXGetTickCount();
  if (m_count == 0) m_startTick = now;
  const uint32_t t = now - m_startTick;
  if (state != 1) return;
  // Two positions at one tick would make an interval of zero; from the third on, one not later
  // than the newest is dropped.
  if (m_count >= 2 && !vx_tick_before(Slot(m_count + 2).tickOffset, t)) return;
  VX_LOCATION_DATA& slot = Slot(m_count);
  slot.latitude = latitude;
  slot.longitude = longitude;
  slot.speed = speed;
  slot.course = course;
  slot.state = state;
  slot.noExtrapolation = 0;
  // Route positions carry no GPS time of their own; their tick serves, so
  // the extrapolation between two of them measures the same interval.
  slot.tickOffset = t;
  slot.gpsTimeOffset = t;
  ++m_count;
}

int VxLocation::SwitchOnSimulator() {
  std::lock_guard<std::mutex> lock(VxGpsMutex());
  return m_log.StartSimulator();
}
