/*
 * Works out the values in the view settings that depend on the camera, the window and the user's
 * choices. VxFrameScales has to run first: it resets the horizon limits and sets the size and
 * detail coefficients that the later steps read. VxFrameSizes turns the coefficients into font and
 * road units, while VxFrameHighObjects and VxFrameHorizonLimits replace the reset horizons when
 * the view is tilted. The zone filter and the text background depend only on the plane and the
 * palette.
 */
#include "mapview/view/frame_settings.h"

#include <algorithm>

#include "device/record/dev_record.h"
#include "mapview/view/view_settings_setup.h"
#include "projection/map_projection.h"

namespace {

constexpr int kCodes = 5;
// By code, with the large-scale value beside it.
constexpr double kTextSizeFactors[kCodes][2] = {{1.0, 0.7}, {0.8, 0.6}, {1.6, 1.3}, {0.6, 0.4}, {2.0, 1.5}};
constexpr double kDetailFactors[kCodes] = {1.0, 2.0, 0.6, 3.0, 0.3};
// Road widths are counted in units of 0.03 mm.
constexpr double kRoadUnitMm = 0.03;

bool knownCode(int code) { return code >= 0 && code < kCodes; }

// Cut toward zero into [lo, hi]; a value the type cannot hold is not cast.
template <class T>
T cut(double v, T lo, T hi) {
  // Written as a negated comparison so that a NaN, which compares false, also gives lo. For
  // int32_t limits 3e9 becomes 2147483647.
  if (!(v > static_cast<double>(lo))) return lo;
  return v >= static_cast<double>(hi) ? hi : static_cast<T>(v);
}

}  // namespace

int VxUserLevelCode(int userValue) {
  // Puts the user's steps in rising order over tables that are not sorted: 0 to 4 become text
  // factors 0.6, 0.8, 1.0, 1.6 and 2.0, and detail factors 3.0, 2.0, 1.0, 0.6 and 0.3. An unknown
  // value gets code 0, whose factor is 1.
  static constexpr int kByUser[kCodes] = {3, 1, 0, 2, 4};
  return knownCode(userValue) ? kByUser[userValue] : 0;
}

void VxSetMapTextSize(VX_VIEW_SETTINGS* settings, int userSize) { settings->textSizeCode = VxUserLevelCode(userSize); }

void VxSetMapDetail(VX_VIEW_SETTINGS* settings, int userLevel) { settings->detailCode = VxUserLevelCode(userLevel); }

double VxTextSizeFactor(int code, bool largeScale) {
  return knownCode(code) ? kTextSizeFactors[code][largeScale ? 1 : 0] : 1.0;
}

void VxFrameScales(VX_VIEW_SETTINGS* s, unsigned cameraScale, unsigned drawScale, unsigned sizeMask) {
  s->currentScale = cameraScale;
  const unsigned scale = drawScale == 0xFFFFFFFFu ? cameraScale : drawScale;
  for (VX_HIGH_OBJECTS_HORIZON& h : s->highObjects) h.pixels = VX_NO_HORIZON;
  s->lineHorizon.limit = s->routeHorizon.limit = s->textHorizon.limit = VX_NO_HORIZON;
  s->poiHorizon.limit = s->jamHorizon.limit = VX_NO_HORIZON;
  // Follows the camera scale even when a separate draw scale is given; the draw scale only feeds
  // effectiveScale.
  s->largeScale = cameraScale > VX_LARGE_SCALE;
  s->textSizeFactor = VxTextSizeFactor(s->textSizeCode, s->largeScale != 0);
  // Bit k of the mask turns on the size coefficient of kind k: a mask of 5 scales kinds 0 and 2
  // and leaves the rest at 1.0.
  for (int k = 0; k < VX_SIZE_KINDS; ++k)
    s->effSizeCoeffs[k] = sizeMask >> k & 1 ? s->sizeCoeffs[k] * s->textSizeFactor : 1.0;
  // An unknown code keeps the detail coefficient of the previous call. With a coefficient of 0.6,
  // a scale of 100000 becomes an effective 60000.
  if (knownCode(s->detailCode)) s->detailCoeff = s->baseDetailCoeff * kDetailFactors[s->detailCode];
  s->effectiveScale = cut<uint32_t>(scale * s->detailCoeff, 0, 0xFFFFFFFFu);
}

void VxFrameSizes(VX_VIEW_SETTINGS* s, VxDevRecord* device) {
  s->fontCoeff = s->clutterMargin * s->effSizeCoeffs[VX_SIZE_TEXTS] * 0.15;
  s->roadPixelUnit =
      device->MMetersToScreenPics(kRoadUnitMm) * s->effSizeCoeffs[VX_SIZE_ROADS] * s->clutterMargin * 0.1;
  device->SetCoeffFont(s->fontCoeff);
}

void VxFrameHighObjects(VX_VIEW_SETTINGS* s, const VxProjection* projection) {
  // A flat view keeps the "no horizon" values set by VxFrameScales.
  if (projection->GetPitch() == 0.0) return;
  for (VX_HIGH_OBJECTS_HORIZON& h : s->highObjects)
    h.pixels = cut<int32_t>(projection->MetersToScreen(h.metres) / s->detailCoeff, -2147483647, 2147483647);
}

namespace {

template <class Horizon>
void setLimit(Horizon* h, const VxProjection* projection, const VX_VIEW_SETTINGS& s) {
  // Takes the row that lies screenPart of the way from the window bottom up to the horizon: bottom
  // 800, horizon 200 and part 0.75 give 600 * 0.25 + 200 = 350. The limit is the plane distance
  // from the near edge to that row, but never less than the horizon's own metres; a row that does
  // not meet the plane gives that least value.
  const VxProjection::VxLean* lean = projection->GetLean();
  const vxlong hz = lean->GetScreenHorizont();
  const double rows = double(s.windowBottom) - double(hz);
  const double y = double(cut<int32_t>(rows * (1.0 - h->screenPart), -2147483647, 2147483647)) + double(hz);
  const int32_t least = cut<int32_t>(projection->MetersToScreen(h->metres), -2147483647, 2147483647);
  DBL_POINT plane;
  const double centre = (double(s.windowLeft) + double(s.windowRight)) / 2;
  if (!lean->ScreenToPlane(double(vxlong(centre)), y, &plane)) {
    h->limit = least;
    return;
  }
  const double dist = double(lean->GetPlaneMaxY()) - plane.y;
  h->limit = dist >= least ? cut<int32_t>(dist, -2147483647, 2147483647) : least;
}

}  // namespace

void VxFrameHorizonLimits(VX_VIEW_SETTINGS* s, const VxProjection* projection) {
  const cFrame& clip = s->planeFrame;
  // Subtracted in 64 bits, since the difference of two 32-bit coordinates can overflow.
  const int32_t depth = int32_t(int64_t(clip.y2) - clip.y1);
  s->textHorizon.farHorizonY = VX_NO_HORIZON;
  const double pitch = projection->GetPitch();
  if (pitch != 0.0) {
    // The row of the plane's farthest point: the text limit, still reset,
    // puts it two thousand million units away (the difference kept to 32
    // bits), so the row is the plane's vanishing line, at or above the
    // horizon.
    const VxProjection::VxLean* lean = projection->GetLean();
    const auto farY = int32_t(uint32_t(clip.y2) - uint32_t(s->textHorizon.limit));
    DBL_POINT screen;
    s->textHorizon.farHorizonY = lean->PlaneToScreen((double(clip.x1) + double(clip.x2)) / 2, double(farY), &screen)
                                     ? cut<int32_t>(screen.y, -2147483647, 2147483647)
                                     : int32_t(lean->GetScreenHorizont());
  }
  // Up to 45 degrees the limits cover the whole depth of the plane. They are assigned only after
  // the far row above has been worked out, because that row reads the text limit in its reset
  // state.
  if (pitch == 0.0 || pitch <= 45.0) {
    s->lineHorizon.limit = s->routeHorizon.limit = s->textHorizon.limit = depth;
    s->poiHorizon.limit = s->jamHorizon.limit = depth;
    return;
  }
  setLimit(&s->lineHorizon, projection, *s);
  setLimit(&s->routeHorizon, projection, *s);
  setLimit(&s->textHorizon, projection, *s);
  setLimit(&s->poiHorizon, projection, *s);
  setLimit(&s->jamHorizon, projection, *s);
}

void VxFrameZoneFilter(VX_VIEW_SETTINGS* s, const VxProjection* projection) {
  const VxProjection::VxLean* lean = projection->GetLean();
  const vxlong maxY = lean->GetPlaneMaxY();
  const vxlong step = vxlong((int64_t(maxY) - lean->GetPlaneHorizont()) / cFilter::kZones);
  float table[2][cFilter::kZones];
  // A plane without depth (flat, or a horizon at its bottom) has one band.
  const bool banded = maxY != 0 && step != 0;
  for (int i = 0; i < cFilter::kZones; ++i) {
    DBL_SIZE k{1.0, 1.0};
    // Samples the scale at the near edge of the frame and then one step farther for each band. A
    // vertical coefficient of 0.5 gives thresholds of 6 and 16 in place of 3 and 8; one that is
    // not positive counts as 1, which avoids dividing by zero.
    if (banded) lean->GetHorVerCoeffOnPlane(vxlong(int64_t(s->planeFrame.y2) - int64_t(i) * step), &k);
    const double h = banded && k.cy > 0 ? k.cy : 1.0;
    table[0][i] = float(3.0 / h);
    table[1][i] = float(8.0 / h);
  }
  s->zoneFilter.SetZoneFilter(float(s->planeFrame.y2), banded ? float(1.0 / double(step)) : 0.0f, table);
}

void VxFrameTextBackground(VX_VIEW_SETTINGS* s, const VxTextBackgrounds& colours) {
  // Any palette other than the day one takes the night colour.
  s->textBackgroundColour = s->paletteType == VX_PALETTE_DAY ? colours.day : colours.night;
}
