// VxProjection::VxLean: the pinhole camera above and behind the pivot, the
// horizon, the view field cut at the artificial horizon, and the width and
// light factors of the tilted picture.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "foundation/geometry/segment_cross.h"
#include "projection/fixed_point.h"
#include "projection/map_projection.h"

using namespace vxproj;

using Lean = VxProjection::VxLean;

namespace {

// Below this depth (or screen-to-plane denominator) a point lies at or
// behind the eye, or on or above the horizon.
const double kNearest = 0.01;

}  // namespace

// The owner is kept as a bare pointer and must outlive this object. Its pivot is read at each
// call, but a changed pitch, rotation or metre scale has no effect here until ApplyParams runs
// again.
Lean::VxLean(VxProjection* owner) : m_proj(owner) {}

// Derives the cached trigonometry from the owner's pitch and rotation. The products with m_L use
// whatever m_L holds now, so SetClipWindow recomputes them once it has a new m_L.
void Lean::ApplyParams() {
  const double pitch = m_proj->m_pitch;
  m_tilted = pitch > 0 ? 1 : 0;
  // The artificial horizon may be given in metres and in pixels; the larger distance wins.
  m_horizon = std::max(m_proj->MetersToScreen(m_horizonMetres), m_horizonPixels);
  // phi is the angle between the line of sight and the plane: 90 degrees looks straight down, and
  // a pitch of 30 gives phi = 60, with sine 0.866 and cosine 0.5.
  const double phi = (90 - pitch) * kRadPerDegree;
  m_sinPhi = std::sin(phi);
  m_cosPhi = std::cos(phi);
  m_viewSlope = m_sinPhi / m_cosPhi;
  m_LsinPhi = m_L * m_sinPhi;
  m_LcosPhi = m_L * m_cosPhi;
  const double psi = (m_proj->m_rotation - 135) * kRadPerDegree;
  m_lightSin = std::sin(psi);
  m_lightCos = std::cos(psi);
  // Base width factor: 1 when looking straight down, about 1.18 at pitch 30, where the cosine is
  // 0.5 and the divisor 0.85.
  m_w0 = 1 / (1 - 0.3 * m_cosPhi);
}

// ApplyParams does not read m_fov; the angle takes effect when SetClipWindow derives m_L from it.
void Lean::SetAngle3dFov(double degrees) {
  m_fov = degrees;
  ApplyParams();
}

void Lean::SetArtifHorizMet(double metres) {
  m_horizonMetres = metres;
  ApplyParams();
}

void Lean::SetArtifHorizPics(double pixels) {
  m_horizonPixels = pixels;
  ApplyParams();
}

// ---- plane to screen ----

int Lean::Project(double x, double y, double h, DBL_POINT* out, double* depth,
                  DBL_SIZE* scales) const {
  // Without a tilt plane and screen coincide, so the height h is ignored and the depth is reported
  // as 0.
  if (!m_tilted) {
    *out = {x, y};
    if (depth) *depth = 0;
    if (scales) *scales = {1, 1};
    return 1;
  }
  const double x0 = m_proj->m_pivot.x, y0 = m_proj->m_pivot.y;
  const double dx = x - x0, dy = y - y0;
  // Distance from the eye along the line of sight. Rows grow downwards, so points above the pivot
  // (dy < 0) are farther away and raised points are nearer. With L = 1000, pitch 30 and dy = -1000
  // on the ground, d = 1000 + 500 = 1500.
  const double d = m_L - dy * m_cosPhi - h * m_sinPhi;
  if (depth) *depth = d;
  // The negated comparison also catches NaN. The caller gets 0, a row far below any picture and
  // zero scales, while the depth has already been stored above.
  if (!(d > kNearest)) {
    *out = {x, 2147483647.0};
    if (scales) *scales = {0, 0};
    return 0;
  }
  // At the pivot d equals m_L, so widths there keep their size and rows shrink by sin phi. For the
  // point with d = 1500 the factors are 0.667 and 0.577, which puts it 577 rows above the pivot.
  const double kx = m_L / d, ky = m_LsinPhi / d;
  *out = {x0 + dx * kx, y0 + dy * ky - h * m_LcosPhi / d};
  if (scales) *scales = {kx, ky};
  return 1;
}

int Lean::PlaneToScreen(double x, double y, DBL_POINT* out, double* depth,
                        DBL_SIZE* scales) const {
  return Project(x, y, 0, out, depth, scales);
}

int Lean::PlaneToScreen(double x, double y, double h, DBL_POINT* out, double* depth,
                        DBL_SIZE* scales) const {
  return Project(x, y, Height(h), out, depth, scales);
}

// Truncates to whole pixels, whereas the overloads that take a height round when tilted. On
// failure depth is left untouched.
int Lean::PlaneToScreen(const tagPOINT* p, tagPOINT* out, double* depth) const {
  DBL_POINT s;
  double d;
  if (!Project(p->x, p->y, 0, &s, &d, nullptr)) {
    *out = {p->x, INT32_MAX};
    return 0;
  }
  *out = {Trunc32(s.x), Trunc32(s.y)};
  if (depth) *depth = d;
  return 1;
}

int Lean::PlaneToScreen(const DBL_POINT* p, vxlong h, tagPOINT* out, double* depth) const {
  if (!m_tilted) {
    *out = {Trunc32(p->x), Trunc32(p->y)};
    if (depth) *depth = 0;
    return 1;
  }
  DBL_POINT s;
  double d;
  if (!Project(p->x, p->y, Height(h), &s, &d, nullptr)) {
    *out = {Trunc32(p->x), INT32_MAX};
    return 0;
  }
  *out = {Round32(s.x), Round32(s.y)};
  if (depth) *depth = d;
  return 1;
}

int Lean::PlaneToScreen(const tagPOINT* p, vxlong h, tagPOINT* out, double* depth) const {
  const DBL_POINT d = {double(p->x), double(p->y)};
  return PlaneToScreen(&d, h, out, depth);
}

// Also returns the point in camera axes, with z equal to the depth used by Project. cam is filled
// even when the projection fails, but left alone without a tilt.
int Lean::PlaneToScreen(const tagPOINT* p, vxlong h, tagPOINT* out, DBL_POINT3* cam) const {
  if (!m_tilted) {
    *out = *p;
    return 1;
  }
  const double hz = Height(h);
  const double dx = double(p->x) - m_proj->m_pivot.x, dy = double(p->y) - m_proj->m_pivot.y;
  *cam = {dx, dy * m_sinPhi - hz * m_cosPhi, m_L - dy * m_cosPhi - hz * m_sinPhi};
  DBL_POINT s;
  if (!Project(p->x, p->y, hz, &s, nullptr, nullptr)) {
    *out = {p->x, INT32_MAX};
    return 0;
  }
  *out = {Round32(s.x), Round32(s.y)};
  return 1;
}

int Lean::PlaneToScreen(const tagPOINT* p, vxlong h, tagPOINT* out, _tag_POINT3* cam) const {
  DBL_POINT3 c;
  const int ok = PlaneToScreen(p, h, out, &c);
  // Without a tilt the call above leaves c unfilled, so it must not be copied.
  if (m_tilted) *cam = {Trunc32(c.x), Trunc32(c.y), Trunc32(c.z)};
  return ok;
}

int Lean::PlaneToScreenFast(double x, double y, tagPOINT* out) const {
  DBL_POINT s;
  if (!Project(x, y, 0, &s, nullptr, nullptr)) {
    *out = {0, INT32_MAX};
    return 0;
  }
  *out = {Trunc32(s.x), Trunc32(s.y)};
  return 1;
}

int Lean::PlaneToScreen(const cFrame* plane, cFrame* screen) const {
  const tagPOINT c[4] = {{plane->x1, plane->y1}, {plane->x1, plane->y2},
                         {plane->x2, plane->y2}, {plane->x2, plane->y1}};
  tagPOINT s[4];
  int ok = 1;
  // The &= makes the loop project all four corners even after one has failed, so every element of
  // s is filled before the bounds are taken.
  for (int i = 0; i < 4; ++i) ok &= PlaneToScreen(&c[i], &s[i], nullptr);
  *screen = cFrame(std::min(s[0].x, s[1].x), std::min(s[0].y, s[3].y), std::max(s[2].x, s[3].x),
                   std::max(s[1].y, s[2].y));
  return ok;
}

int Lean::PlaneToScreenAccPoint(const cFrame* plane, cFrame* screen) const {
  DBL_POINT a, b;
  // Frame coordinates come in eighths of a plane unit, so 80 means 10; the projected result is
  // scaled by m_accFactor instead.
  Project(plane->x1 * 0.125, plane->y1 * 0.125, 0, &a, nullptr, nullptr);
  Project(plane->x2 * 0.125, plane->y2 * 0.125, 0, &b, nullptr, nullptr);
  const double f = m_proj->m_accFactor;
  *screen = cFrame(Trunc32(std::min(a.x, b.x) * f), Trunc32(std::min(a.y, b.y) * f),
                   Trunc32(std::max(a.x, b.x) * f), Trunc32(std::max(a.y, b.y) * f));
  return 1;
}

// ---- screen to plane ----

int Lean::ScreenToPlane(double x, double y, DBL_POINT* out, double* depth) const {
  if (!m_tilted) {
    *out = {x, y};
    if (depth) *depth = DBL_MAX;
    return 1;
  }
  const double x0 = m_proj->m_pivot.x, y0 = m_proj->m_pivot.y;
  // Inverse of Project for ground points: solving s = dy * LsinPhi / (L - dy * cosPhi) for dy
  // gives s * L / den. With L = 1000, pitch 30 and s = -577.35, den = 866.03 - 288.68 = 577.35 and
  // dy = -1000. den falls to zero at the true horizon, so rows there and above are refused.
  const double s = y - y0, den = m_LsinPhi + s * m_cosPhi;
  if (!(den > kNearest)) {
    *out = {x, -2147483648.0};
    return 0;
  }
  *out = {x0 + (x - x0) * m_LsinPhi / den, y0 + s * m_L / den};
  if (depth) *depth = m_LsinPhi * m_L / den;
  return 1;
}

int Lean::ScreenToPlane(vxlong x, vxlong y, tagPOINT* out, double* depth) const {
  // Untilted, the input itself: the +0.5 rounding would move negative
  // coordinates by one.
  if (!m_tilted) {
    *out = {x, y};
    if (depth) *depth = DBL_MAX;
    return 1;
  }
  DBL_POINT p;
  if (!ScreenToPlane(double(x), double(y), &p, depth)) {
    *out = {x, INT32_MIN};
    return 0;
  }
  *out = {Round32(p.x), Round32(p.y)};
  return 1;
}

// ---- scale factors and widths ----

void Lean::GetHorVerCoeffOnPlane(vxlong planeY, DBL_SIZE* k) const {
  const double d = m_L - (planeY - double(m_proj->m_pivot.y)) * m_cosPhi;
  // The fallback is 1, not 0, because GetEvaluatedSize divides by these factors.
  if (!m_tilted || !(d > kNearest)) {
    *k = {1, 1};
    return;
  }
  *k = {m_L / d, m_LsinPhi / d};
}

void Lean::GetHorVerCoeffOnScreen(vxlong screenY, DBL_SIZE* k) const {
  if (!m_tilted) {
    *k = {1, 1};
    return;
  }
  const double d = m_L + (screenY - double(m_proj->m_pivot.y)) * m_cosPhi;
  *k = d > kNearest ? DBL_SIZE{m_L / d, m_LsinPhi / d} : DBL_SIZE{0, 0};
}

void Lean::GetSinCos(double* sinPhi, double* cosPhi) const {
  if (sinPhi) *sinPhi = m_sinPhi;
  if (cosPhi) *cosPhi = m_cosPhi;
}

// A point raised by h appears about h * cos / sin plane rows higher up, so things below the clip
// edge can reach into the picture. At pitch 30, a height of 100 pixels gives 57.7 rows.
double Lean::GetExpandedClipPics(double metres) const {
  return m_tilted ? m_proj->MetersToScreen(metres) * m_cosPhi / m_sinPhi : 0;
}

void Lean::GetEvaluatedSize(const tagPOINT* p, const tagSIZE* screenSize,
                            tagSIZE* planeSize) const {
  DBL_SIZE k;
  GetHorVerCoeffOnPlane(p->y, &k);
  *planeSize = {Trunc32(screenSize->cx / k.cx), Trunc32(screenSize->cy / k.cy)};
}

// Rows with a smaller scale than the bottom of the field get a larger factor. The addition grows
// with the square of w, so w = 2 adds four times as much as w = 1; at or below the bottom row only
// m_w0 remains.
double Lean::GetAdjustWidthCoeff(const DBL_SIZE* k, double w) const {
  const double drop = m_bottomScale.cx - k->cx;
  return drop >= 0 ? m_w0 + w * w * m_widthGain * drop : m_w0;
}

unsigned Lean::AdjustWidth(const DBL_SIZE* k, double w, unsigned width) const {
  return TruncU32(GetAdjustWidthCoeff(k, w) * width);
}

// Takes (nx, ny), perpendicular to the wall from a to b, and gives its dot product with the vector
// from the eye's ground point, m_LcosPhi rows below the pivot, to a. The sign of view tells which
// side of the wall faces the eye; view is not normalised. A wall of zero length returns 0 and
// writes nothing.
int Lean::ScalarViewLight(const tagPOINT* a, const tagPOINT* b, double* view,
                          double* light) const {
  const int64_t nx = int64_t(b->y) - a->y, ny = int64_t(a->x) - b->x;
  if (nx == 0 && ny == 0) return 0;
  // The length to 1/16 of a pixel. Taken in doubles: the 32-bit integer
  // square root wraps for walls longer than 4095 pixels.
  const double length =
      std::floor(std::sqrt(double(nx) * double(nx) + double(ny) * double(ny)) * 16) / 16;
  if (length == 0) return 0;
  const double x0 = m_proj->m_pivot.x, y0 = m_proj->m_pivot.y;
  *view = double(ny) * ((a->y - y0) - m_LcosPhi) + double(nx) * (a->x - x0);
  // Unlike view, light is divided by the length, which is cut down to sixteenths: legs of 1 and 1
  // give 22/16 = 1.375 rather than 1.414.
  if (light) *light = (double(ny) * m_lightCos + double(nx) * m_lightSin) / length;
  return 1;
}

// ---- the view field ----

int Lean::GetStateInViewField(const tagPOINT* p) const {
  if (!m_tilted) return 0;
  const tagPOINT& tl = m_field[0];
  const tagPOINT& tr = m_field[3];
  // The left edge moves right by m_slopeL per row going down, and the right edge moves left by
  // m_slopeR. With a top left corner at (0, 0) and a slope of 0.5, the left edge at row 100 is x =
  // 50. Only the sides are tested, not the top or bottom row.
  const int64_t left = int64_t(tl.x) + Trunc32((double(p->y) - tl.y) * m_slopeL);
  const int64_t right = int64_t(tr.x) - Trunc32((double(p->y) - tr.y) * m_slopeR);
  if (p->x < left) return 1;
  if (p->x > right) return 2;
  return 0;
}

int Lean::GetStateInViewFieldFlt(const FLT_POINT* p) const {
  if (!m_tilted) return 0;
  const tagPOINT& tl = m_field[0];
  const tagPOINT& tr = m_field[3];
  const double left = tl.x + (double(p->y) - tl.y) * m_slopeL;
  const double right = tr.x - (double(p->y) - tr.y) * m_slopeR;
  if (p->x < left) return 1;
  if (p->x > right) return 2;
  return 0;
}

int Lean::IsBoxVizible(const cFrame& box, vxlong height) const {
  // Without a tilt there is no view field to cut boxes away.
  if (!m_tilted) return 1;
  if (box.y2 <= m_field[0].y) return 0;
  const tagPOINT nw = {box.x1, box.y1}, ne = {box.x2, box.y1};
  // The field is widest at the top, so the box's upper edge has the best chance of touching it. If
  // its left corner lies beyond the right side, or its right corner beyond the left side, the rows
  // below miss as well.
  if (GetStateInViewField(&nw) == 2 || GetStateInViewField(&ne) == 1) return 0;
  const vxlong bottom = m_field[2].y;
  if (box.y1 <= bottom) return 1;
  if (m_viewSlope == DBL_MAX) return 1;
  // A box below the field shows only if it is tall enough to rise into it: with a slope of 2, a
  // box 30 rows below the bottom must be higher than 60.
  return height > m_viewSlope * (double(box.y1) - bottom) ? 1 : 0;
}

// Returns a pointer to four member corners, which the caller must not free and which later calls
// may overwrite. A cut of 0xFFFFFFFF asks for the whole field; any other value keeps only the
// strip of that many rows above the bottom edge.
tagPOINT* Lean::GetPlaneViewField(unsigned cut, unsigned* count) {
  if (!m_tilted) {
    if (count) *count = 0;
    return nullptr;
  }
  if (count) *count = 4;
  if (cut == 0xFFFFFFFFu) return m_field;
  const vxlong yc = Sat32(int64_t(m_field[1].y) - cut);
  tagPOINT l, r;
  // If the cut row does not cross both sides, for instance because the strip is taller than the
  // field, the uncut field is returned.
  if (!IntersectHor(m_field[0], m_field[1], yc, m_field[0].x, m_field[3].x, &l) ||
      !IntersectHor(m_field[2], m_field[3], yc, m_field[0].x, m_field[3].x, &r)) {
    return m_field;
  }
  m_cutField[0] = l;
  m_cutField[1] = m_field[1];
  m_cutField[2] = m_field[2];
  m_cutField[3] = r;
  return m_cutField;
}

int Lean::SetClipWindow(const cFrame* screen, const cFrame* clip, cFrame* planeFrame) {
  // m_L is the eye distance at which the screen width fills the view angle: 1000 pixels at 90
  // degrees give 500 / tan 45 = 500. It must be set before the projections below, which depend on
  // it and its two products.
  m_L = double((int64_t(screen->x2) - screen->x1) / 2) / std::tan(m_fov * kRadPerDegree * 0.5);
  m_LsinPhi = m_L * m_sinPhi;
  m_LcosPhi = m_L * m_cosPhi;
  // The artificial horizon's row counts from plane row 0, not from the pivot.
  DBL_POINT p;
  if (!Project(clip->x1, -m_horizon, 0, &p, nullptr, nullptr)) return 0;
  // The larger row is the lower one on screen, so the field starts at the clip's top or at the
  // artificial horizon, whichever cuts more.
  const double top = std::max(double(Trunc32(p.y)), double(clip->y1));
  m_screenHorizon = 0;
  DBL_POINT tl, bl, br, tr;
  if (!ScreenToPlane(double(clip->x1), top, &tl) ||
      !ScreenToPlane(double(clip->x1), double(clip->y2), &bl) ||
      !ScreenToPlane(double(clip->x2), double(clip->y2), &br) ||
      !ScreenToPlane(double(clip->x2), top, &tr)) {
    return 0;
  }
  // Limits the field to m_horizon plane rows, counted up from its bottom edge. The shortened top
  // is projected to find its screen row, and both top corners are then taken again on that row;
  // the column used for this does not affect the row.
  const double h = std::min(bl.y - tl.y, m_horizon);
  DBL_POINT q;
  if (!Project((tl.x + tr.x) / 2, bl.y - h, 0, &q, nullptr, nullptr)) return 0;
  if (!ScreenToPlane(double(clip->x1), q.y, &tl) || !ScreenToPlane(double(clip->x2), q.y, &tr)) {
    return 0;
  }
  GetHorVerCoeffOnPlane(Trunc32(bl.y), &m_bottomScale);
  const DBL_POINT corners[4] = {tl, bl, br, tr};
  // The order top left, bottom left, bottom right, top right is relied on wherever m_field is
  // indexed.
  for (int i = 0; i < 4; ++i) m_field[i] = {Trunc32(corners[i].x), Trunc32(corners[i].y)};
  const tagPOINT &TL = m_field[0], &BL = m_field[1], &BR = m_field[2], &TR = m_field[3];
  *planeFrame = cFrame(TL.x, TL.y, TR.x, BR.y);
  // A field of 9 rows or fewer is refused, which also keeps the slope divisions below away from
  // zero. By now planeFrame and m_field are already written, while the slopes keep their former
  // values.
  if (int64_t(BR.y) - TL.y <= 9) return 0;
  const double depth = double(BL.y) - TL.y;
  m_slopeL = (double(BL.x) - TL.x) / depth;
  m_slopeR = (double(TR.x) - BR.x) / depth;
  const tagPOINT top0 = {m_proj->m_pivot.x, TL.y};
  tagPOINT horizon;
  PlaneToScreen(&top0, &horizon, nullptr);
  m_screenHorizon = horizon.y;
  const double den = m_LcosPhi - m_proj->m_pivot.y;
  // DBL_MAX stands for no usable slope; IsBoxVizible then keeps boxes below the field whatever
  // their height.
  m_viewSlope = den >= 1 ? m_LsinPhi / den : DBL_MAX;
  return 1;
}
