#include "foundation/geometry/sun_times.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
const double kDeg = kPi / 180;
const double kSiderealPerSolar = 1.0027379093;

double norm360(double v) {
  v = std::fmod(v, 360.0);
  return v < 0 ? v + 360 : v;
}

double norm24(double v) {
  v = std::fmod(v, 24.0);
  return v < 0 ? v + 24 : v;
}

// A polynomial in Julian centuries with coefficients in arcseconds.
double meanElement(double d, double c0, double c1, double c2, double c3) {
  double t = d / 36525;
  return norm360((c0 + t * (c1 + t * (c2 + t * c3))) / 3600);
}

// Coefficients of the Sun's series for one epoch: the equation of the
// centre (multiples 0..3 of the Earth's mean anomaly) and the lunar terms.
// The planetary perturbations are below 7 arcseconds each and move rise
// and set by about a second, so they are left out.
struct SunSeries {
  double lonSin[4], distSin[4], distCos[4];
};

SunSeries FillAmS(double d) {
  double t0 = (d + 36525) / 36525;  // centuries since 1900
  SunSeries s = {};
  s.lonSin[1] = 0.033502 - 0.00008358 * t0 - 0.00000025 * t0 * t0;
  s.lonSin[2] = 0.000351 - 0.00000175 * t0;
  s.lonSin[3] = 0.000005;
  s.distCos[0] = 0.00003057 - 0.00000015 * t0;
  s.distCos[1] = -0.00727412 + 0.00001814 * t0 + 0.000000005 * t0 * t0;
  s.distCos[2] = -0.00009138 + 0.00000046 * t0;
  s.distCos[3] = -0.00000145 + 0.00000001 * t0;
  return s;
}

// Lunar rows: multiples of (l, l', F, D), the longitude sine and the
// log-distance cosine coefficient.
struct LunarRow {
  int l, l1, f, dd;
  double lonSin, distCos;
};
const LunarRow kLunar[4] = {
    {0, 0, 0, 1, 0.000031, 0.00001336},
    {1, 0, 0, 1, 0.000001, 0},
    {1, 0, 0, -1, 0.000002, -0.00000133},
    {0, 1, 0, -1, -0.000001, 0},
};

double lunarArg(const LunarRow& r, double d) {
  return (r.l * retlJ(d) + r.l1 * retl1J(d) + r.f * retFJ(d) + r.dd * retDJ(d)) * kDeg;
}

}  // namespace

double getJG(const tm* t) {
  long long m = 12LL * t->tm_year + t->tm_mon + 80398;
  long long r = m - 12 * (long long)std::floor(m / 12.0);
  long long j = (long long)std::floor((2 * r + 7 + 365 * m) / 12.0) + t->tm_mday +
                (long long)std::floor(m / 48.0) - 32083;
  if (j > 2299171) j += (long long)std::floor(m / 4800.0) - (long long)std::floor(m / 1200.0) + 38;
  return double(j) + t->tm_hour / 24.0 + t->tm_min / 1440.0 + t->tm_sec / 86400.0 - 0.5 -
         2451545.0;
}

double retl_Sl(double d) { return meanElement(d, 1009667.85, 129602771.27, 1.089, 0); }
double retlJ(double d) { return meanElement(d, 485866.733, 1717915922.633, 31.31, 0.064); }
double retl1J(double d) { return meanElement(d, 1287099.804, 129596581.224, -0.577, -0.012); }
double retFJ(double d) { return meanElement(d, 335778.877, 1739527263.137, -13.257, 0.011); }
double retDJ(double d) { return meanElement(d, 1072261.307, 1602961601.328, -6.891, 0.019); }
double retl_Wn(double d) { return meanElement(d, 655127.283, 210669166.909, 1.1182, 0.0001); }
double retp_Wn(double d) { return meanElement(d, 473629.346, 5047.994, -3.8618, -0.0189); }
double getE(double d) { return meanElement(d, 84381.448, -46.815, -0.00059, 0.001813); }

double star_time(double d) {
  double x = d + 0.5;  // days since 0h UT of 2000-01-01
  double whole = std::trunc(x);
  double u = x - whole;
  double t = (whole - 0.5) / 36525;
  double gmst0 = (24110.54841 + t * (8640184.812866 + t * (0.093104 - t * 0.0000062))) / 3600;
  return norm24(gmst0 + 24 * u * 1.0027379093);
}

double get_lon(double d) {
  SunSeries s = FillAmS(d);
  double t0 = (d + 36525) / 36525;
  double earth = retl1J(d) * kDeg;
  double venus = (retl_Wn(d) - retp_Wn(d)) * kDeg;
  double sum = 0;
  for (int k = 1; k < 4; ++k) sum += s.lonSin[k] * std::sin(k * earth);
  double b = 13 * earth - 8 * venus + 3.8990655 + 0.0785398 * t0;
  sum += 7e-6 * std::sin(b) + 6e-6 * std::cos(b);
  for (const LunarRow& r : kLunar) sum += r.lonSin * std::sin(lunarArg(r, d));
  return norm360(retl_Sl(d) + sum * 180 / kPi);
}

double get_ri(double d) {
  SunSeries s = FillAmS(d);
  double earth = retl1J(d) * kDeg;
  double sum = 0;
  for (int k = 0; k < 4; ++k) sum += s.distCos[k] * std::cos(k * earth);
  for (const LunarRow& r : kLunar) sum += r.distCos * std::cos(lunarArg(r, d));
  return std::pow(10.0, sum);
}

void get_LaLo(double& a, double& b, double obliquity) {
  double beta = a * kDeg, lambda = b * kDeg, eps = obliquity * kDeg;
  double sinDelta = std::sin(eps) * std::cos(beta) * std::sin(lambda) +
                    std::cos(eps) * std::sin(beta);
  double alpha = std::atan2(std::cos(beta) * std::sin(lambda) * std::cos(eps) -
                                std::sin(beta) * std::sin(eps),
                            std::cos(beta) * std::cos(lambda));
  a = norm360(alpha / kDeg);
  b = norm360(std::asin(sinDelta) / kDeg);
}

namespace {

// Right ascension in hours and declination in degrees at day d.
void sunPosition(double d, double* ra, double* dec) {
  double a = 0, b = get_lon(d);
  get_LaLo(a, b, getE(d));
  *ra = a / 15;
  *dec = b;
}

}  // namespace

namespace {

// Hours of hour angle from the meridian to the horizon for a declination;
// the cosine is clamped where the Sun only grazes the horizon.
double horizonHours(double zenith, double phi, double dec) {
  double delta = dec * kDeg;
  double cosH = (std::cos(zenith) - std::sin(phi) * std::sin(delta)) /
                (std::cos(phi) * std::cos(delta));
  return std::acos(std::fmax(-1.0, std::fmin(1.0, cosH))) * 12 / kPi;
}

double wrap12(double hours) { return norm24(hours + 12) - 12; }

}  // namespace

int sun_rise_set(tm* date, double zone, double latitude, double longitude, double* rise,
                 double* set) {
  date->tm_sec = date->tm_min = date->tm_hour = 0;
  const double d0 = getJG(date);   // 0h UT of the local date
  const double noonUt = 12 - zone;  // local noon, hours after d0

  double ra, dec, raNextDay, decNextDay;
  sunPosition(d0 + noonUt / 24, &ra, &dec);
  sunPosition(d0 + noonUt / 24 + 1, &raNextDay, &decNextDay);
  const double r = get_ri(d0 + noonUt / 24);
  const double zenith = (90 + 0.575 + (961.18 / r) / 3600 - (8.794 / r) / 3600) * kDeg;
  const double phi = latitude * kDeg;
  double delta = dec * kDeg;
  double cosH = (std::cos(zenith) - std::sin(phi) * std::sin(delta)) /
                (std::cos(phi) * std::cos(delta));
  if (cosH > 1) return -1;
  if (cosH < -1) return -2;

  // The hour angle runs at the sidereal rate less the Sun's own motion in
  // right ascension, about one hour per solar hour. The first estimate
  // takes the transit within half a day of local noon and the Sun as it
  // stands at noon; each event is then refined with the Sun as it stands at
  // that event, since far from the equator the declination moves the
  // horizon crossing by minutes between noon and the event.
  const double rate = kSiderealPerSolar - wrap12(raNextDay - ra) / 24;
  const double siderealAt0h = longitude / 15 + star_time(d0);
  auto hourAngle = [&](double t, double raAt) {
    return wrap12(siderealAt0h + t * kSiderealPerSolar - raAt);
  };
  const double h0 = std::acos(cosH) * 12 / kPi;
  const double toTransit = -hourAngle(noonUt, ra) / rate;
  double events[2] = {noonUt + toTransit - h0 / rate, noonUt + toTransit + h0 / rate};
  for (int e = 0; e < 2; ++e) {
    const double side = e == 0 ? -1 : 1;
    for (int pass = 0; pass < 4; ++pass) {
      double raAt, decAt;
      sunPosition(d0 + events[e] / 24, &raAt, &decAt);
      const double h = horizonHours(zenith, phi, decAt);
      events[e] += wrap12(side * h - hourAngle(events[e], raAt)) / rate;
    }
  }
  *rise = norm24(events[0] + zone);
  *set = norm24(events[1] + zone);
  return 0;
}

bool IsDay(const SYSTEMTIME& local, int zone, double latitude, double longitude) {
  tm date = {};
  date.tm_year = local.wYear - 1900;
  date.tm_mon = local.wMonth - 1;
  date.tm_mday = local.wDay;
  double rise, set;
  int result = sun_rise_set(&date, zone, latitude, longitude, &rise, &set);
  if (result == -1) return false;
  if (result != 0) return true;
  double now = local.wHour + local.wMinute / 60.0;
  // A day that runs past local midnight has its set before its rise.
  if (rise < set) return rise < now && set > now;
  return rise < now || set > now;
}

bool IsDay(int zone, double latitude, double longitude) {
  SYSTEMTIME now;
  VXGetLocalTime(&now);
  return IsDay(now, zone, latitude, longitude);
}
