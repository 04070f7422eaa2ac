#include "foundation/geometry/mercator_projection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace MercatorWGS84 {
namespace {

const double kPi = 3.14159265358979323846;
const double kA = 6378137.0;
const double kE2 = 0.006694379990141317;
const double kE = 0.0818191908426215;
const double kUnitsPerRad = 683565275.5764316;
const double kRadPerUnit = 1.4629180792671596e-09;
const int64_t kQuarter = int64_t(1) << 30;  // 90 degrees
const int kStepShift = 18;
const int64_t kTableEndLat = int64_t(kTableLast) << kStepShift;
const vxlong kTableEndPsi = 2146658039;

double exactPsi(double phi) {
  double s = std::sin(phi);
  return std::atanh(s) - kE * std::atanh(kE * s);
}

// T[-1] .. T[kTableLast]; T[-1] = -T[1] lets the interpolation at i = 0 use
// the same three-point form as everywhere else.
struct PsiTable {
  vxlong t[kTableLast + 2];
  PsiTable() {
    for (int i = 0; i <= kTableLast; ++i) {
      double phi = double(int64_t(i) << kStepShift) * kRadPerUnit;
      t[i + 1] = vxlong(std::llround(exactPsi(phi) * kUnitsPerRad));
    }
    t[0] = -t[2];
    // Each node step spans at least 2^18 units of psi, so a bucket of 2^19
    // units starts at most a couple of nodes before its answer.
    int node = 0;
    for (int b = 0; b < kBuckets; ++b) {
      int64_t start = int64_t(b) << kBucketShift;
      while (node < kTableLast - 1 && t[node + 2] < start) ++node;
      bucket[b] = int16_t(node);
    }
  }
  static const int kBucketShift = 19;
  static const int kBuckets = (kTableEndPsi >> kBucketShift) + 1;
  int16_t bucket[kBuckets];
  vxlong at(int i) const { return t[i + 1]; }
};

const PsiTable s_table;

vxlong saturate(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return vxlong(v);
}

vxlong truncate32(double v) { return saturate(std::trunc(v)); }
vxlong round32(double v) { return saturate(std::round(v)); }

// Longitudes live on a circle of 2^32 units, so differences and sums wrap.
vxlong wrapLon(int64_t v) { return vxlong(uint32_t(uint64_t(v))); }
double lonOffset(vxlong lon, vxlong lon0) { return double(wrapLon(int64_t(lon) - lon0)); }
vxlong lonFrom(vxlong lon0, double units) {
  if (!(units == units) || std::fabs(units) > 4e18) return lon0;
  return wrapLon(int64_t(lon0) + int64_t(units));
}

// Series ln((1 - x) / (1 + x)) for small x, where the logarithm loses digits.
double smallLogRatio(double x) {
  double x2 = x * x;
  return -2 * x * (1 + (x2 / 3) * (1 + 0.6 * x2));
}

vxlong clampLat(int64_t v) { return vxlong(std::max(-kQuarter, std::min(kQuarter, v))); }

}  // namespace

vxlong TableEntry(int i) { return s_table.at(i); }

vxlong TablePsi(vxlong u) {
  int64_t a = u < 0 ? -int64_t(u) : int64_t(u);
  int64_t i = a >> kStepShift;
  if (i >= kTableLast) {
    // The end entry itself is exact so that it round-trips with the inverse;
    // everything past it saturates.
    int64_t r = a == kTableEndLat ? kTableEndPsi : INT32_MAX;
    return vxlong(u < 0 ? -r : r);
  }
  int64_t f = a & ((int64_t(1) << kStepShift) - 1);
  int64_t lo = s_table.at(int(i) - 1), mid = s_table.at(int(i)), hi = s_table.at(int(i) + 1);
  int64_t d1 = hi - lo;
  int64_t d2 = hi - 2 * mid + lo;
  // Quadratic through three entries with t = f / 2^18, rounded to nearest.
  int64_t r = mid + ((((d1 << kStepShift) + d2 * f) * f + (int64_t(1) << 36)) >> 37);
  return vxlong(u < 0 ? -r : r);
}

vxlong TablePsiInverse(vxlong v) {
  int64_t a = v < 0 ? -int64_t(v) : int64_t(v);
  int64_t result;
  if (a > kTableEndPsi - 1) {
    result = a == kTableEndPsi ? kTableEndLat : kQuarter - 1;
  } else {
    // The node interval from the bucket index over the table, then the
    // interpolating quadratic solved for a first guess, which a few steps
    // turn into the first latitude whose table value reaches a.
    int node = s_table.bucket[a >> PsiTable::kBucketShift];
    while (node < kTableLast - 1 && a > s_table.at(node + 1)) ++node;
    double tm = s_table.at(node);
    double d1 = double(s_table.at(node + 1)) - s_table.at(node - 1);
    double d2 = double(s_table.at(node + 1)) - 2 * tm + s_table.at(node - 1);
    double c = tm - double(a), t;
    if (std::fabs(d2) < 1e-9) {
      t = -2 * c / d1;
    } else {
      t = (-d1 + std::sqrt(std::max(0.0, d1 * d1 - 8 * d2 * c))) / (2 * d2);
    }
    int64_t base = int64_t(node) << kStepShift;
    int64_t u = base + int64_t(std::max(0.0, std::min(1.0, t)) * (1 << kStepShift));
    while (u < kTableEndLat && TablePsi(vxlong(u)) < a) ++u;
    while (u > 0 && TablePsi(vxlong(u - 1)) >= a) --u;
    result = u;
  }
  return vxlong(v < 0 ? -result : result);
}

double SeriesPsi(vxlong u) {
  int64_t a = u < 0 ? -int64_t(u) : int64_t(u);
  if (a > kQuarter - 1) return u < 0 ? -INFINITY : INFINITY;
  double s, l1;
  if (a < 0x3FF73CC5) {
    s = std::sin(double(a) * kRadPerUnit);
    l1 = a < 0x53D52 ? smallLogRatio(s) : std::log((1 - s) / (1 + s));
  } else {
    // Near the pole 1 - s cancels; work from half the colatitude instead.
    double c = double(kQuarter - a) * kPi / 4294967296.0;
    double c2 = c * c;
    l1 = std::log(c2 * (1 + (2.0 / 3.0) * c2 * (1 + 0.5666666666666667 * c2)));
    s = 1 - 2 * c2 * (1 - c2 / 3);
  }
  double es = kE * s;
  double l2 = es <= 0.0005023338630961664 ? smallLogRatio(es) : std::log((1 - es) / (1 + es));
  double psi = (kE * l2 - l1) / 2 * kUnitsPerRad;
  return u < 0 ? -psi : psi;
}

namespace {

// The first whole latitude (units) whose isometric latitude reaches `target`
// units, by the conformal latitude and its series in e^2, good to far below
// a unit; false for targets beyond the poles or not numbers.
bool estimateLatitude(double target, int64_t* u) {
  const double psi = target / kUnitsPerRad;
  if (!(std::fabs(psi) < 20.0)) return false;
  const double chi = 2 * std::atan(std::exp(psi)) - kPi / 2;
  const double e4 = kE2 * kE2, e6 = e4 * kE2, e8 = e6 * kE2;
  const double phi = chi + (kE2 / 2 + 5 * e4 / 24 + e6 / 12 + 13 * e8 / 360) * std::sin(2 * chi) +
                     (7 * e4 / 48 + 29 * e6 / 240 + 811 * e8 / 11520) * std::sin(4 * chi) +
                     (7 * e6 / 120 + 81 * e8 / 1120) * std::sin(6 * chi) + (4279 * e8 / 161280) * std::sin(8 * chi);
  *u = int64_t(std::ceil(phi * kUnitsPerRad));
  return true;
}

// The bisection over the whole latitude range. Where [a, b] is known to hold
// the first latitude whose isometric latitude reaches the target, steps whose
// middle lies outside it are decided without asking the series: the walk, and
// so its answer, is the full bisection's.
vxlong bisectPsi(double target, int64_t a, int64_t b) {
  int64_t lo = -kQuarter, hi = kQuarter, mid = 0;
  while (hi - lo > 1) {
    mid = (lo + hi) / 2;
    const bool below = mid < a ? true : mid >= b ? false : SeriesPsi(vxlong(mid)) < target;
    if (below) lo = mid + 1; else hi = mid;
  }
  return vxlong(mid);
}

}  // namespace

// The estimate is nearly always the answer itself (two terms of the series
// show it); else the answer lies within a unit of it, or the whole range is
// bisected.
vxlong SeriesPsiInverse(double target) {
  int64_t u = 0;
  if (!estimateLatitude(target, &u) || u - 2 <= -kQuarter || u + 1 >= kQuarter)
    return bisectPsi(target, INT64_MIN, INT64_MAX);
  if (SeriesPsi(vxlong(u - 1)) < target && SeriesPsi(vxlong(u)) >= target) return bisectPsi(target, u, u);
  if (SeriesPsi(vxlong(u - 2)) < target && SeriesPsi(vxlong(u + 1)) >= target)
    return bisectPsi(target, u - 1, u + 1);
  return bisectPsi(target, INT64_MIN, INT64_MAX);
}

// ---- CMrcProjection ----

CMrcProjection::CMrcProjection()
    : m_local1(0), m_local2(0), m_scale(1), m_lon0(0), m_lat0(0), m_frame{}, m_minX(-32767),
      m_minY(-32767), m_maxX(32767), m_maxY(32767), m_frameMap{}, m_extent{}, m_resX(0),
      m_resY(0), m_width(0), m_height(0), m_kx(0), m_ky(0), m_invSx(0), m_invSy(0), m_sx(0),
      m_sy(0), m_geo2map(static_cast<Geo2MapFn>(&CMrcProjection::Geo2MapF)),
      m_map2geo(&CMrcProjection::Map2GeoF), m_psi0(0), m_y0(INT32_MIN),
      m_scaleAtCentre(false) {}

double CMrcProjection::Psi0Units() const { return m_psi0 * kUnitsPerRad; }

void CMrcProjection::SetFrame(vxlong west, vxlong south, vxlong east, vxlong north) {
  m_frame[0] = {west, north};
  m_frame[1] = {east, north};
  m_frame[2] = {east, south};
  m_frame[3] = {west, south};
}

void CMrcProjection::Init(double scale, vxlong lon0, vxlong lat0, vxlong width, vxlong height,
                          vxlong resX, vxlong resY) {
  m_scale = scale > 0 ? scale : 1.0;
  m_lon0 = lon0;
  m_lat0 = lat0;
  m_width = width;
  m_height = height;
  m_resX = resX;
  m_resY = resY;
  SetFrame(lon0, lat0, lon0, lat0);
  m_minX = m_minY = -32767;
  m_maxX = m_maxY = 32767;

  double phi0 = lat0 * kRadPerUnit;
  double cos0 = std::cos(phi0), sin0 = std::sin(phi0);
  double w0 = 1 / std::sqrt(1 - kE2 * sin0 * sin0);
  double d = m_scaleAtCentre ? m_scale * cos0 : m_scale;
  m_kx = cos0 * w0 * kA / d;
  m_ky = w0 * w0 * w0 * kA * (1 - kE2) / d;

  // Frame of the screen around the centre, and its extents in millimetres.
  double halfW = double((int64_t(width) + 1) / 2) * 0.001;
  double halfH = double((int64_t(height) + 1) / 2) * 0.001;
  double halfLon = halfW / m_kx * kUnitsPerRad, halfLat = halfH / m_ky * kUnitsPerRad;
  vxlong west = saturate(lon0 - halfLon), east = saturate(lon0 + halfLon);
  vxlong south = clampLat(int64_t(lat0 - halfLat)), north = clampLat(int64_t(lat0 + halfLat));
  m_extent[0] = round32(m_kx * (double(west) - lon0) * kRadPerUnit * 1000);
  m_extent[1] = round32(m_ky * (double(south) - lat0) * kRadPerUnit * 1000);
  m_extent[2] = round32(m_kx * (double(east) - lon0) * kRadPerUnit * 1000);
  m_extent[3] = round32(m_ky * (double(north) - lat0) * kRadPerUnit * 1000);
  if (m_resX < 1 || m_resY < 1) {
    auto derive = [](vxlong lo, vxlong hi) {
      double ext = std::max(std::fabs(double(lo)), std::fabs(double(hi)));
      if (ext < 1000) return vxlong(32767);
      return std::max(vxlong(1), vxlong(std::min(32767.0, std::floor(32767000.0 / ext))));
    };
    m_resX = derive(m_extent[0], m_extent[2]);
    m_resY = derive(m_extent[1], m_extent[3]);
  }

  m_sx = m_resX * m_kx * kRadPerUnit;
  m_sy = m_resY * m_kx * kRadPerUnit;  // conformal: both axes use kx
  m_invSx = 1 / m_sx;
  m_invSy = 1 / m_sy;
  m_local1 = m_resX * w0 * cos0 / d;
  m_local2 = m_resY * w0 * cos0 / d;
  m_psi0 = exactPsi(phi0);
  bool inTable = std::llabs(int64_t(lat0)) < kTableEndLat;
  m_y0 = inTable ? round32(Psi0Units()) : INT32_MIN;
  Geo2MapFn tableForward = &CMrcProjection::Geo2MapX, seriesForward = &CMrcProjection::Geo2MapF;
  m_geo2map = inTable ? tableForward : seriesForward;
  m_map2geo = inTable ? &CMrcProjection::Map2GeoX : &CMrcProjection::Map2GeoF;

  // The frame the map bounds of +-32767 units cover.
  double lonSpan = 32767.0 / m_resX / m_kx * kUnitsPerRad;
  double psiSpan = 32767.0 / m_resY / m_kx * kUnitsPerRad;
  SetFrame(saturate(lon0 - lonSpan), SeriesPsiInverse(Psi0Units() - psiSpan),
           saturate(lon0 + lonSpan), SeriesPsiInverse(Psi0Units() + psiSpan));

  double x[4], y[4];
  if (inTable) Geo2MapX(this, m_frame, x, y, 4); else Geo2MapF(this, m_frame, x, y, 4);
  m_minX = saturate(std::ceil(x[3]));
  m_minY = saturate(std::ceil(y[3]));
  m_maxX = saturate(std::floor(x[1]));
  m_maxY = saturate(std::floor(y[1]));
  m_geo2map(this, &m_frame[3], &m_frameMap[0], 1);
  m_geo2map(this, &m_frame[1], &m_frameMap[1], 1);
}

void CMrcProjection::GetMapBounds(vxlong* x1, vxlong* y1, vxlong* x2, vxlong* y2) const {
  *x1 = m_minX;
  *y1 = m_minY;
  *x2 = m_maxX;
  *y2 = m_maxY;
}

void CMrcProjection::GetResizeCoeffs(double phi, double p, double q, double* kx,
                                     double* ky) const {
  double s = std::sin(phi);
  double k = std::cos(phi) / std::sqrt(1 - kE2 * s * s) * q / p;
  *kx = k / m_local1;
  *ky = k / m_local2;
}

int CMrcProjection::Geo2MapT(const CMrcProjection* p, const Geo::GeoPoint* g, double* x,
                             double* y, vxulong n) {
  for (vxulong i = 0; i < n; ++i) {
    x[i] = p->m_sx * lonOffset(g[i].x, p->m_lon0);
    y[i] = p->m_sy * double(int64_t(TablePsi(g[i].y)) - p->m_y0);
  }
  return 1;
}

int CMrcProjection::Geo2MapT(const CMrcProjection* p, const Geo::GeoPoint* g, Map::Point* m,
                             vxulong n) {
  for (vxulong i = 0; i < n; ++i) {
    m[i].x = truncate32(p->m_sx * lonOffset(g[i].x, p->m_lon0));
    m[i].y = truncate32(p->m_sy * double(int64_t(TablePsi(g[i].y)) - p->m_y0));
  }
  return 1;
}

int CMrcProjection::Map2GeoT(const CMrcProjection* p, const Map::Point* m, Geo::GeoPoint* g,
                             vxulong n) {
  for (vxulong i = 0; i < n; ++i) {
    g[i].x = lonFrom(p->m_lon0, std::trunc(m[i].x * p->m_invSx));
    g[i].y = TablePsiInverse(truncate32(p->m_y0 + m[i].y * p->m_invSy));
  }
  return 1;
}

namespace {
double psiUnitsX(vxlong lat) {
  return std::llabs(int64_t(lat)) < kTableEndLat ? double(TablePsi(lat)) : SeriesPsi(lat);
}
}  // namespace

int CMrcProjection::Geo2MapX(const CMrcProjection* p, const Geo::GeoPoint* g, double* x,
                             double* y, vxulong n) {
  for (vxulong i = 0; i < n; ++i) {
    x[i] = p->m_sx * lonOffset(g[i].x, p->m_lon0);
    y[i] = p->m_sy * (psiUnitsX(g[i].y) - p->m_y0);
  }
  return 1;
}

int CMrcProjection::Geo2MapX(const CMrcProjection* p, const Geo::GeoPoint* g, Map::Point* m,
                             vxulong n) {
  for (vxulong i = 0; i < n; ++i) {
    m[i].x = round32(p->m_sx * lonOffset(g[i].x, p->m_lon0));
    m[i].y = round32(p->m_sy * (psiUnitsX(g[i].y) - p->m_y0));
  }
  return 1;
}

int CMrcProjection::Map2GeoX(const CMrcProjection* p, const Map::Point* m, Geo::GeoPoint* g,
                             vxulong n) {
  for (vxulong i = 0; i < n; ++i) {
    g[i].x = lonFrom(p->m_lon0, std::round(m[i].x * p->m_invSx));
    double v = std::round(p->m_y0 + m[i].y * p->m_invSy);
    g[i].y = std::fabs(v) <= kTableEndPsi ? TablePsiInverse(vxlong(v)) : SeriesPsiInverse(v);
  }
  return 1;
}

int CMrcProjection::Geo2MapF(const CMrcProjection* p, const Geo::GeoPoint* g, double* x,
                             double* y, vxulong n) {
  double psi0 = p->Psi0Units();
  for (vxulong i = 0; i < n; ++i) {
    x[i] = p->m_sx * lonOffset(g[i].x, p->m_lon0);
    y[i] = p->m_sy * (SeriesPsi(g[i].y) - psi0);
  }
  return 1;
}

int CMrcProjection::Geo2MapF(const CMrcProjection* p, const Geo::GeoPoint* g, Map::Point* m,
                             vxulong n) {
  double psi0 = p->Psi0Units();
  for (vxulong i = 0; i < n; ++i) {
    m[i].x = truncate32(p->m_sx * lonOffset(g[i].x, p->m_lon0));
    m[i].y = truncate32(p->m_sy * (SeriesPsi(g[i].y) - psi0));
  }
  return 1;
}

int CMrcProjection::Map2GeoF(const CMrcProjection* p, const Map::Point* m, Geo::GeoPoint* g,
                             vxulong n) {
  double psi0 = p->Psi0Units();
  for (vxulong i = 0; i < n; ++i) {
    g[i].x = lonFrom(p->m_lon0, std::trunc(m[i].x * p->m_invSx));
    g[i].y = SeriesPsiInverse(psi0 + m[i].y * p->m_invSy);
  }
  return 1;
}

}  // namespace MercatorWGS84
