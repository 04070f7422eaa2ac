#include "foundation/geometry/direction_tool.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// Built at start-up so the first caller on any thread finds it ready; the
// setters still go through Get() so that other start-up code may use them.
[[maybe_unused]] const cDirectTable& g_direct_table_at_start_up = cDirectTable::Get();

// The entry of the direction (cos_num, sine_num); one of the two is 1024 and
// the other, `var`, runs over the quarter.
cDirectEntry MakeEntry(float var, float sine_num, float cos_num) {
  float r = static_cast<float>(std::sqrt(static_cast<double>(1048576.0f + var * var)));
  cDirectEntry e;
  e.sine = sine_num / r;
  e.cosine = cos_num / r;
  e.angle = static_cast<float>(std::atan2(static_cast<double>(sine_num), double(cos_num)));
  e.fixSine = static_cast<int32_t>(e.sine * 65536.0f);
  e.fixCosine = static_cast<int32_t>(e.cosine * 65536.0f);
  return e;
}

// Angle offsets of the octant pairs: right angles added in double, except the
// last pair, whose offset is a single-precision sum kept for compatibility.
double AngleWithOffset(unsigned octant, float a) {
  switch (octant >> 1) {
    case 1:
      return a + 1.570796326795;
    case 2:
      return a + 3.14159265359;
    case 3:
      return static_cast<float>(a + 4.712385f);
    default:
      return a;
  }
}

const double kDegPerRad = 57.2957795129;

// The table's quarter-turn components turned into the octant's quadrant:
// sine is the x component, cosine the y component.
template <typename T>
void Orient(unsigned octant, T sn, T cs, T* sine, T* cosine) {
  switch (octant >> 1) {
    case 0: *sine = sn, *cosine = cs; break;
    case 1: *sine = cs, *cosine = -sn; break;
    case 2: *sine = -sn, *cosine = -cs; break;
    default: *sine = -cs, *cosine = sn; break;
  }
}

}  // namespace

cDirectTable::cDirectTable() {
  for (int i = 0; i < 1024; ++i) {
    float fi = static_cast<float>(i);
    entries_[i] = MakeEntry(fi, fi, 1024.0f);
  }
  for (int x = 1024; x >= 1; --x) {
    float fx = static_cast<float>(x);
    entries_[2048 - x] = MakeEntry(fx, 1024.0f, fx);
  }
  entries_[2048] = cDirectEntry{1.5707964f, 1.0f, 0.0f, 65536, 0};
}

const cDirectTable& cDirectTable::Get() {
  static const cDirectTable table;
  return table;
}

double Norm360(double deg) {
  if (deg < -36000.0 || deg > 36000.0) return 0.0;
  while (deg < 0.0) deg += 360.0;
  while (deg > 360.0) deg -= 360.0;
  return deg;
}

template <typename Ratio>
void cDirectTool::Classify(int64_t x, int64_t y, Ratio ratio) {
  if (y > 0 && x >= 0 && x <= y) {
    octant = 0, index = ratio(x, y);
  } else if (x > 0 && y >= 0 && y < x) {
    octant = 1, index = 2048 - ratio(y, x);
  } else if (y < 0 && x > -y) {
    octant = 2, index = ratio(-y, x);
  } else if (y < 0 && x >= 0) {
    octant = 3, index = 2048 - ratio(x, -y);
  } else if (y < 0 && -x <= -y) {
    octant = 4, index = ratio(-x, -y);
  } else if (y < 0) {
    octant = 5, index = 2048 - ratio(-y, -x);
  } else if (y < -x) {
    octant = 6, index = ratio(y, -x);
  } else {
    octant = 7, index = 2048 - ratio(-x, y);
  }
}

double cDirectTool::setDir(int vx, int vy) {
  dx = vx;
  dy = vy;
  if (vx == 0 && vy == 0) {
    index = 0, sine = 0.0, cosine = 1.0, angle = DBL_MAX;
    return angle;
  }
  Classify(vx, vy, [](int64_t num, int64_t den) {
    return static_cast<int>(double(num) * (1024.0 / double(den)));
  });
  const cDirectEntry& e = cDirectTable::Get()[index];
  Orient<double>(octant, e.sine, e.cosine, &sine, &cosine);
  angle = AngleWithOffset(octant, e.angle) * kDegPerRad;
  return angle;
}

unsigned cDirectTool::setDirFix(int vx, int vy) {
  dx = vx;
  dy = vy;
  if (vx == 0 && vy == 0) {
    index = 0, fixSine = 0, fixCosine = 65536, fixAngle = 0xFFFFFFFFu;
    fixSine2 = 0, fixCosine2 = 65536;
    return fixAngle;
  }
  Classify(vx, vy, [](int64_t num, int64_t den) {
    return static_cast<int>((num * ((int64_t(1) << 28) / den)) >> 18);
  });
  const cDirectEntry& e = cDirectTable::Get()[index];
  Orient<int32_t>(octant, e.fixSine, e.fixCosine, &fixSine, &fixCosine);
  fixAngle = static_cast<uint32_t>(AngleWithOffset(octant, e.angle) * 65536.0 * kDegPerRad);
  fixSine2 = static_cast<int32_t>(static_cast<int64_t>(double(fixSine) * fixSine) >> 16);
  fixCosine2 = static_cast<int32_t>(static_cast<int64_t>(double(fixCosine) * fixCosine) >> 16);
  return fixAngle;
}

int cDirectTool::GetLength() const {
  tagPOINT v{dx, dy}, r;
  rotate(&v, &r);
  return r.y;
}

int cDirectTool::GetLengthFix() const {
  tagPOINT v{dx, dy}, r;
  rotateFix(&v, &r);
  return r.y;
}

int cDirectTool::GetLengthFix64() const {
  tagPOINT v{dx, dy}, r;
  rotateFix64(&v, &r);
  return r.y;
}

void cDirectTool::rotate(const tagPOINT* p, tagPOINT* out) const {
  const double x = p->x, y = p->y;
  out->x = static_cast<vxlong>(x * cosine - y * sine);
  out->y = static_cast<vxlong>(x * sine + y * cosine);
}

void cDirectTool::rotateBack(const tagPOINT* p, tagPOINT* out) const {
  const double x = p->x, y = p->y;
  out->x = static_cast<vxlong>(x * cosine + y * sine);
  out->y = static_cast<vxlong>(y * cosine - x * sine);
}

// The fixed rotations form their products in 64 bits: within the screen
// range their callers keep to, that equals the 32-bit form, and beyond it
// the result stays defined.
void cDirectTool::rotateFix(const tagPOINT* p, tagPOINT* out) const { rotateFix64(p, out); }

void cDirectTool::rotateFix64(const tagPOINT* p, tagPOINT* out) const {
  const int64_t x = p->x, y = p->y;
  out->x = static_cast<vxlong>((x * fixCosine - y * fixSine) >> 16);
  out->y = static_cast<vxlong>((x * fixSine + y * fixCosine) >> 16);
}

void cDirectTool::rotateBackFix(const tagPOINT* p, tagPOINT* out) const {
  const int64_t x = p->x, y = p->y;
  out->x = static_cast<vxlong>((x * fixCosine + y * fixSine) >> 16);
  out->y = static_cast<vxlong>((y * fixCosine - x * fixSine) >> 16);
}

int cDirectTool::GetPosFix(const tagPOINT* p, int* across) const {
  tagPOINT r;
  rotateFix(p, &r);
  *across = r.x;
  return r.y;
}

void cDirectTool::adjustSizeFix(const DBL_SIZE* scale, int* value) const {
  const int64_t cy = static_cast<int64_t>(scale->cy * 65536.0);
  const int64_t cx = static_cast<int64_t>(scale->cx * 65536.0);
  const int64_t v = *value;
  *value = static_cast<int>(((cy * fixSine2 * v >> 16) + (cx * fixCosine2 * v >> 16)) >> 16);
}

// The corners the builders share: 0 = P1 + along*u - n*h1, 1 = P1 + along*u
// + n*h1, 2 = P2 - along*u + n*h2, 3 = P2 - along*u - n*h2, with u and n the
// unit vectors along and across and h = w*mul/div; all in 16.16, the sums
// shifted back by `shift`.
void cDirectTool::Corners(const tagPOINT* p1, const tagPOINT* p2, int along, int w1, int w2,
                          int mul, int div, int shift, tagPOINT* out) const {
  auto corner = [&](const tagPOINT* p, int sign_u, int w, int sign_w) {
    const int64_t hx = int64_t(fixCosine) * w * mul / div;
    const int64_t hy = -int64_t(fixSine) * w * mul / div;
    const int64_t x = int64_t(p->x) * 65536 + int64_t(sign_u) * along * fixSine + sign_w * hx;
    const int64_t y = int64_t(p->y) * 65536 + int64_t(sign_u) * along * fixCosine + sign_w * hy;
    return tagPOINT{static_cast<vxlong>(x >> shift), static_cast<vxlong>(y >> shift)};
  };
  out[0] = corner(p1, 1, w1, -1);
  out[1] = corner(p1, 1, w1, 1);
  out[2] = corner(p2, -1, w2, 1);
  out[3] = corner(p2, -1, w2, -1);
}

void cDirectTool::CreateFourAngleFix(const tagPOINT* p1, const tagPOINT* p2, int w,
                                     tagPOINT* out) {
  setDirFix(p2->x - p1->x, p2->y - p1->y);
  Corners(p1, p2, 1, w, w, 1, 2, 16, out);
}

void cDirectTool::CreateAccFourAngleFix(const tagPOINT* p1, const tagPOINT* p2, int w,
                                        tagPOINT* out) {
  CreateAccFourAngleFix(p1, p2, w, w, out);
}

void cDirectTool::CreateAccFourAngleFix(const tagPOINT* p1, const tagPOINT* p2, int w1, int w2,
                                        tagPOINT* out) {
  setDirFix(p2->x - p1->x, p2->y - p1->y);
  Corners(p1, p2, 8, w1, w2, 4, 1, 16, out);
}

void cDirectTool::CreateGeoFourAngleFix(int k, const tagPOINT* p1, const tagPOINT* p2, int w,
                                        tagPOINT* out) {
  setDirFix(p2->x - p1->x, p2->y - p1->y);
  // d = (s*k, c) along and m = (c, -s*k) across, both times w/2.
  const int64_t sk = int64_t(fixSine) * k >> 16;
  const int64_t dx_h = sk * w / 2, dy_h = int64_t(fixCosine) * w / 2;
  const int64_t mx_h = int64_t(fixCosine) * w / 2, my_h = -sk * w / 2;
  auto corner = [&](const tagPOINT* p, int sd, int sm) {
    const int64_t x = int64_t(p->x) * 65536 + sd * dx_h + sm * mx_h;
    const int64_t y = int64_t(p->y) * 65536 + sd * dy_h + sm * my_h;
    return tagPOINT{static_cast<vxlong>(x >> 16), static_cast<vxlong>(y >> 16)};
  };
  out[0] = corner(p1, -1, -1);
  out[1] = corner(p1, -1, 1);
  out[2] = corner(p2, 1, 1);
  out[3] = corner(p2, 1, -1);
}

void cDirectTool::CreateTrapezeFix(const tagPOINT* p1, const tagPOINT* p2, int w1, int w2,
                                   const DBL_SIZE* s1, const DBL_SIZE* s2, tagPOINT* out) {
  setDirFix(p2->x - p1->x, p2->y - p1->y);
  int W1 = w1 * 16, W2 = w2 * 16;
  adjustSizeFix(s1, &W1);
  adjustSizeFix(s2, &W2);
  if (W1 < 48) {
    W1 = W2 = 32;
  } else {
    W2 = std::max(W2, 48);
  }
  // Lengthened by one unit at each end: along -1 with the widths mirrored.
  Corners(p1, p2, -1, -W1, -W2, 1, 32, 16, out);
}

void cDirectTool::CreateAccTrapezeFix(const tagPOINT* p1, const tagPOINT* p2, int w1, int w2,
                                      const DBL_SIZE* s1, const DBL_SIZE* s2, tagPOINT* out) {
  setDirFix(p2->x - p1->x, p2->y - p1->y);
  int W1 = w1 * 16, W2 = w2 * 16;
  adjustSizeFix(s1, &W1);
  adjustSizeFix(s2, &W2);
  if (W1 < 48 && W2 < 48) {
    W1 = W2 = 32;
  } else {
    W1 = std::max(W1, 48);
    W2 = std::max(W2, 48);
  }
  // Eighths in, whole units out: offsets scaled by 8 and a final shift of 19.
  Corners(p1, p2, -8, -W1, -W2, 1, 4, 19, out);
}

double cDirectTool::NormDelta(double deg) {
  double n = ::Norm360(deg);
  return n > 180.0 ? n - 360.0 : n;
}

int cDirectTool::GetDeviation(int a, int b) {
  // The difference wraps in 32 bits like the 16.16 angles themselves.
  const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a));
  const int64_t mag = std::llabs(int64_t(d));
  if (mag <= int64_t(180) * 65536) return d < 0 ? 1 : 0;
  return d > 0 ? 1 : 0;
}
