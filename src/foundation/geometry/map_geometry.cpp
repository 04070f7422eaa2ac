/*
 * Projects between window coordinates and latitude/longitude in radians with an ellipsoidal
 * Mercator projection. init picks the ellipsoid and derives the scale factor m_k, match then sets
 * the offsets that pin a geographic point to a window point, and geo2map and map2geo apply scale,
 * offsets and rotation in opposite directions. The offsets are measured in units of m_k, so match
 * has to follow a change of scale or main latitude. Rotation uses whole-degree sine and cosine
 * tables shared by all geometries.
 */
#include "foundation/geometry/map_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double kPi = 3.14159265358979323846;
const double kRadToDeg = 57.29577951308232;
const double kDegToRad = 0.017453292519943295;
const double kMaxMainLat = 1.4311699866353502;  // 82 degrees
// Longitude returned when the geometry has no scale yet.
const double kNoLongitude = 1.8444492273895866e19;

// An ellipsoid found by its tag: equatorial radius in metres and inverse flattening.
struct Datum {
  const char* tag;
  double a;
  double invFlattening;
};

// init falls back to the row at index 2, so the order of the rows matters.
const Datum kDatums[] = {
    {"PUK", 6378245.0, 298.3},            // Krassovsky 1940
    {"W72", 6378135.0, 298.26},           // WGS 72
    {"W84", 6378137.0, 298.25722356311},  // WGS 84
};

// Entry k holds the value for start + k degrees. The lookups below use the folded angle itself as
// the index, which relies on a start of 0.
float s_sin[91];
float s_cos[91];
int s_rotStart;

void fillTables(int start) {
  s_rotStart = start;
  for (int k = 0; k <= 90; ++k) {
    double r = (start + k) * kDegToRad;
    s_sin[k] = static_cast<float>(std::sin(r));
    s_cos[k] = static_cast<float>(std::cos(r));
  }
}

// The tables are ready before any static geometry or caller needs them.
struct TableFiller {
  TableFiller() { fillTables(0); }
} s_tableFiller;

int normDeg(int deg) {
  // The remainder keeps the sign of its operand, hence the added turn: -30 becomes 330. 360 stays
  // as it is, and the lookups fold it to entry 0.
  return deg == 360 ? 360 : ((deg % 360) + 360) % 360;
}

bool fitsInt32(double v) {
  // NaN fails both comparisons and so counts as not fitting.
  return v >= -2147483648.0 && v <= 2147483647.0;
}

}  // namespace

// ---- static routines ----

double jGeo::sin_d_norm(int deg) {
  // Folds the angle into the 0 to 90 degrees the table covers: 210 reads entry 30 and negates it,
  // giving -0.5.
  deg = normDeg(deg);
  if (deg > 270) return -s_sin[360 - deg];
  if (deg > 180) return -s_sin[deg - 180];
  if (deg > 90) return s_sin[180 - deg];
  return s_sin[deg];
}

double jGeo::cos_d_norm(int deg) {
  deg = normDeg(deg);
  if (deg > 270) return s_cos[360 - deg];
  if (deg > 180) return -s_cos[deg - 180];
  if (deg > 90) return -s_cos[180 - deg];
  return s_cos[deg];
}

double jGeo::fatan2(double y, double x) {
  // Unlike std::atan2, the origin gives pi/2 here rather than 0.
  if (x == 0) return y < 0 ? -kPi / 2 : kPi / 2;
  // Bit 0 records a negative x and bit 1 a negative y; the angle is worked out in the first
  // quadrant and unfolded at the end.
  int quadrant = 0;
  if (x < 0) {
    x = -x;
    quadrant = 1;
  }
  if (y < 0) {
    y = -y;
    quadrant += 2;
  }
  float t = static_cast<float>(y / x);
  bool complement = t > 1.0f;
  // Keeps t within 1 so that two reduction steps are enough; the angle is taken from pi/2
  // afterwards.
  if (complement) t = 1.0f / t;
  // Each step turns the angle back by 30 degrees until it is small enough
  // for the rational approximation.
  int steps = 0;
  // For y = x, t goes from 1 to 0.268 and then to -0.268, which is -15 degrees; adding back two
  // steps of 30 gives 45.
  while (t > 0.2617994f) {
    t = (t * 1.7320508f - 1.0f) / (t + 1.7320508f);
    ++steps;
  }
  float t2 = t * t;
  float a = t * (0.5591371f / (t2 + 1.4087812f) + 0.6031058f - 0.05160454f * t2);
  a += 0.5235988f * static_cast<float>(steps);
  if (complement) a = 1.5707964f - a;
  switch (quadrant) {
    case 0: return a;
    case 1: return kPi - a;
    case 2: return -a;
    default: return a - kPi;
  }
}

unsigned jGeo::isqrt(unsigned v) {
  // Rounds to the nearest integer, not down: 8 gives 3.
  return static_cast<unsigned>(std::sqrt(static_cast<double>(v)) + 0.5);
}

double jGeo::sqrt10(double v) { return std::sqrt(v); }

void jGeo::setRot2(int start) { fillTables(start); }

// ---- jGeo ----

jGeo::jGeo()
    : m_kind(0), m_datum{}, m_geoTopLat(0), m_geoLeftLon(0), m_geoBottomLat(0),
      m_geoRightLon(0), m_matchLat(0), m_matchLon(0), m_mapX1(0), m_mapY1(0),
      m_mapX2(0), m_mapY2(0), m_matchWinX(0), m_matchWinY(0), m_scale(0),
      m_resolution(0), m_rotation(0), m_rotationDeg(0) {
  // A static geometry in another translation unit may be constructed before s_tableFiller, when
  // the tables are still all zero.
  if (s_cos[0] == 0) fillTables(0);
}

int jGeo::setScale(double s) {
  // 0 means refused or unchanged; jGeoMercator::setScale then skips its recalculation.
  if (s < 1 || s > 1e10 || s == m_scale) return 0;
  m_scale = s;
  return 1;
}

int jGeo::match(double winX, double winY, double lat, double lon) {
  // The poles are excluded because the Mercator ordinate is infinite there; NaN is refused too.
  if (!(lat > -kPi / 2 && lat < kPi / 2)) return 0;
  bool changed = winX != m_matchWinX || winY != m_matchWinY || lat != m_matchLat ||
                 lon != m_matchLon;
  m_matchWinX = winX;
  m_matchWinY = winY;
  m_matchLat = lat;
  m_matchLon = lon;
  return changed ? 1 : 0;
}

int jGeo::map2map(double x, double y, VxPoint<double>* out, jGeo* other) {
  jFL g, h;
  // Goes through latitude and longitude: out of this projection, across with geo2geo, then into
  // the other one. A failing step ends the chain with 0.
  if (!map2geo(x, y, &g)) return 0;
  if (!geo2geo(g.lat, g.lon, &h, other)) return 0;
  return other->geo2map(h.lat, h.lon, out);
}

void jGeo::geo2map(double lat1, double lon1, double lat2, double lon2,
                   VxPoint<double>* min, VxPoint<double>* max) {
  // All four corners are projected because under rotation any of them can be the extreme one.
  const double corners[4][2] = {{lat1, lon1}, {lat2, lon2}, {lat2, lon1}, {lat1, lon2}};
  for (int i = 0; i < 4; ++i) {
    VxPoint<double> p;
    geo2map(corners[i][0], corners[i][1], &p);
    if (i == 0) {
      *min = *max = p;
      continue;
    }
    min->x = std::min(min->x, p.x);
    min->y = std::min(min->y, p.y);
    max->x = std::max(max->x, p.x);
    max->y = std::max(max->y, p.y);
  }
}

void jGeo::map2geo(double x1, double y1, double x2, double y2, jFL* a, jFL* b) {
  const double corners[4][2] = {{x1, y1}, {x2, y2}, {x2, y1}, {x1, y2}};
  for (int i = 0; i < 4; ++i) {
    jFL g;
    map2geo(corners[i][0], corners[i][1], &g);
    if (i == 0) {
      *a = *b = g;
      continue;
    }
    // a collects the north-west corner and b the south-east one, so latitude takes its maximum in
    // a and its minimum in b.
    a->lat = std::max(a->lat, g.lat);
    a->lon = std::min(a->lon, g.lon);
    b->lat = std::min(b->lat, g.lat);
    b->lon = std::max(b->lon, g.lon);
  }
}

void jGeo::setRotate(double radians) {
  // Rounds to whole degrees to suit the tables: 0.1 radians is 5.73 degrees and is stored as 6.
  // m_rotation is rebuilt from the rounded angle so both fields agree.
  int deg = static_cast<int>(std::lround(radians * kRadToDeg) % 360);
  if (deg < 0) deg += 360;
  m_rotationDeg = deg;
  m_rotation = deg * kDegToRad;
}

void jGeo::setMapBorder(double x1, double y1, double x2, double y2) {
  m_mapX1 = std::min(x1, x2);
  m_mapX2 = std::max(x1, x2);
  m_mapY1 = std::min(y1, y2);
  m_mapY2 = std::max(y1, y2);
  jFL a, b;
  // The geographic border is a snapshot under the current scale, offsets and rotation; later
  // changes to those do not refresh it.
  map2geo(m_mapX1, m_mapY1, m_mapX2, m_mapY2, &a, &b);
  m_geoTopLat = a.lat;
  m_geoLeftLon = a.lon;
  m_geoBottomLat = b.lat;
  m_geoRightLon = b.lon;
}

void jGeo::getMapBorder(double* x1, double* y1, double* x2, double* y2) const {
  *x1 = m_mapX1;
  *y1 = m_mapY1;
  *x2 = m_mapX2;
  *y2 = m_mapY2;
}

void jGeo::getGeoBorder(double* lat1, double* lon1, double* lat2, double* lon2) const {
  *lat1 = m_geoTopLat;
  *lon1 = m_geoLeftLon;
  *lat2 = m_geoBottomLat;
  *lon2 = m_geoRightLon;
}

jGeo* jGeo::clone(jGeo* g) {
  // Kind 1 is set by jGeoMercator::init, so a geometry that has not been through it yields null.
  // The caller owns the copy.
  if (!g || g->m_kind != 1) return nullptr;
  return new jGeoMercator(*static_cast<jGeoMercator*>(g));
}

// ---- jGeoMercator ----

jGeoMercator::jGeoMercator()
    : m_mainLat(0), m_xOffset(0), m_yOffset(0), m_k(0), m_a(0), m_e(0) {}

jGeoMercator::jGeoMercator(double lat0, double scale, double resolution, const char* datum)
    : jGeoMercator() {
  init(lat0, scale, resolution, datum);
}

void jGeoMercator::init(double lat0, double scale, double resolution, const char* datum) {
  m_kind = 1;
  std::memset(m_datum, 0, sizeof m_datum);
  // Copying one byte less than the cleared buffer keeps the tag terminated.
  if (datum) std::strncpy(m_datum, datum, sizeof m_datum - 1);
  m_mainLat = lat0;
  m_scale = scale;
  m_resolution = resolution;
  m_rotation = 0;
  m_rotationDeg = 0;
  m_xOffset = m_yOffset = 0;
  // A null or unknown datum name leaves this default, W84, in place.
  const Datum* d = &kDatums[2];
  for (const Datum& candidate : kDatums) {
    if (std::strcmp(candidate.tag, m_datum) == 0) d = &candidate;
  }
  m_a = d->a;
  // b is the polar radius, and m_e the first eccentricity that follows from both radii.
  double b = m_a * (1 - 1 / d->invFlattening);
  m_e = std::sqrt((m_a * m_a - b * b) / (m_a * m_a));
  recalcScale();
}

void jGeoMercator::recalcScale() {
  double es = m_e * std::sin(m_mainLat);
  // The radius of the main parallel in millimetres at map scale, which is the length of one radian
  // of longitude. At the equator on W84 with scale 100000 it is 63781.37.
  m_k = m_a / m_scale * std::cos(m_mainLat) * 1000 / std::sqrt(1 - es * es);
}

int jGeoMercator::setScale(double s) {
  if (!jGeo::setScale(s)) return 0;
  recalcScale();
  return 1;
}

int jGeoMercator::match(double winX, double winY, double lat, double lon) {
  if (!(lat > -kPi / 2 && lat < kPi / 2)) return 0;
  jGeo::match(winX, winY, lat, lon);
  // Solves the unrotated equations of geo2map for the offsets, so the window point is meant before
  // rotation.
  double y = winY / m_resolution + lat2base(lat);
  double x = lon * m_k - winX / m_resolution;
  // The base class result is not used: after a change of scale the same arguments still give new
  // offsets.
  bool changed = x != m_xOffset || y != m_yOffset;
  m_xOffset = x;
  m_yOffset = y;
  return changed ? 1 : 0;
}

double jGeoMercator::lat2base(double lat) const {
  double es = m_e * std::sin(lat);
  // Zero at the equator and growing without bound towards the poles; the power term corrects the
  // spherical formula for the ellipsoid.
  return m_k * std::log(std::tan(kPi / 4 + lat / 2) * std::pow((1 - es) / (1 + es), m_e / 2));
}

double jGeoMercator::base2lat(double y) const {
  // The projection is symmetric about the equator, so the search runs on the northern side and the
  // sign is restored at the end.
  double s = std::fabs(y);
  double t0 = std::atan(std::exp(s / m_k));
  double t1 = std::atan(std::exp(s / (m_k * std::sqrt(1 - m_e))));
  double running = 2 * t0 - kPi / 2;
  // Starts midway between two closed-form estimates, while the first correction is applied to the
  // spherical one in running.
  double phi = (running + 2 * t1 - kPi / 2) / 2;
  double target = std::exp(s / m_k);
  // The search compares exponentials instead of ordinates; this bound corresponds to at most about
  // a tenth of a window unit.
  double tolerance = 0.1 / (m_resolution * m_k);
  // Newton steps on the spherical slope; a handful reach the tolerance.
  for (int i = 0; i < 30; ++i) {
    double es = m_e * std::sin(phi);
    double g = std::pow((1 - es) / (1 + es), m_e / 2) * std::tan(kPi / 4 + phi / 2);
    if (std::fabs(g - target) < tolerance) break;
    // 1 - sin(phi) is the reciprocal of the derivative of tan(pi/4 + phi/2).
    running -= (1 - std::sin(phi)) * (g - target);
    phi = running;
  }
  return y < 0 ? -phi : phi;
}

int jGeoMercator::geo2map(double lat, double lon, VxPoint<double>* p) {
  double x = (lon * m_k - m_xOffset) * m_resolution;
  // Window y grows southwards, hence offset minus ordinate.
  double y = (m_yOffset - lat2base(lat)) * m_resolution;
  // Turns by the opposite angle of map2geo, about the window origin. With 90 degrees, (10, 0)
  // becomes (0, -10), and map2geo turns it back.
  double c = cos_d_norm(360 - m_rotationDeg);
  double s = sin_d_norm(360 - m_rotationDeg);
  p->x = c * x - s * y;
  p->y = s * x + c * y;
  // p is filled in even when the result is 0.
  return fitsInt32(p->x) && fitsInt32(p->y) ? 1 : 0;
}

int jGeoMercator::map2geo(double x, double y, jFL* g) {
  double c = cos_d_norm(m_rotationDeg);
  double s = sin_d_norm(m_rotationDeg);
  g->lat = base2lat(m_yOffset - (s * x + c * y) / m_resolution);
  g->lon = m_k == 0 ? kNoLongitude : ((c * x - s * y) / m_resolution + m_xOffset) / m_k;
  return 1;
}

int jGeoMercator::geo2geo(double lat, double lon, jFL* out, jGeo*) {
  // Coordinates pass unchanged whatever the other geometry is, so no datum shift takes place.
  out->lat = lat;
  out->lon = lon;
  return 1;
}

void jGeoMercator::centerMainLat() {
  double cx = std::round((m_mapX1 + m_mapX2) / 2);
  double cy = std::round((m_mapY1 + m_mapY2) / 2);
  jFL centre;
  map2geo(cx, cy, &centre);
  match(cx, cy, centre.lat, centre.lon);
  // The limit keeps the cosine in recalcScale, and with it m_k, well away from zero.
  m_mainLat = std::max(-kMaxMainLat, std::min(kMaxMainLat, centre.lat));
  recalcScale();
  // m_k has just changed, so the offsets are computed again to hold the centre at the same window
  // point.
  match(cx, cy, centre.lat, centre.lon);
  jFL origin;
  map2geo(0, 0, &origin);
  // Restates the match in terms of the window origin, a point that rotation leaves in place.
  match(0, 0, origin.lat, origin.lon);
}

// ---- jTransGeo ----

int jTransGeo::map2win(double x, double y, VxPoint<double>* p) {
  // Both geometries must be set before either direction is used, as neither pointer is checked.
  return m_from->map2map(x, y, p, m_to);
}

int jTransGeo::win2map(double x, double y, VxPoint<double>* p) {
  return m_to->map2map(x, y, p, m_from);
}
