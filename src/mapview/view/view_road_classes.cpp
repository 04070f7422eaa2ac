// The map view's road-class queries: widths, draw priorities, speed-colour
// coefficients and the OpenGL road parameters of a class from the map
// layer's road-class table.
#include "device/record/draw_params.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/poi/draw_poi.h"
#include "mapview/view/map_view.h"

namespace {

// These are positions in a road row's handles array. A masked handle lies kMasked places after its
// plain one, so kMasked + kSecond = 7 pairs with handle 1, and reordering the first four breaks
// that pairing.
enum : int { kMain = 0, kSecond = 1, kForward = 2, kReverse = 3, kMask = 4, kSecondMask = 5 };
constexpr int kMasked = 6;  // the masked handles follow the first four in their order
constexpr unsigned kRouteClassFarFactor = 4;

template <class T>
void Put(T* out, T v) {
  if (out) *out = v;
}

}  // namespace

unsigned VxView::GetRoadWidthPics(unsigned roadClass) {
  return m_drawMap ? m_drawMap->GetRoadWidthPics(roadClass, &m_projection, &m_settings) : 0;
}

// A class without a row of its own takes the default row's priority, which leaves -1 for the case
// where that is missing too. The speed coefficient below has no such fallback and answers 1.0.
int VxView::GetDrawPrior(unsigned roadClass) {
  if (!m_drawMap) return -1;
  const VX_LINE_DRAW_PARAMS* row = m_drawMap->GetRoadLineInfo(roadClass);
  if (!row) row = m_drawMap->GetDefRoadLineInfo();
  return row ? int(row->drawPrior) : -1;
}

double VxView::GetColorSpeedCoeffByRoadClass(unsigned roadClass) {
  const VX_LINE_DRAW_PARAMS* row = m_drawMap ? m_drawMap->GetRoadLineInfo(roadClass) : nullptr;
  return row ? row->colorSpeedCoeff : 1.0;
}

int VxView::GetMainMapInView() { return m_drawMap ? int(m_drawMap->GetMainMapInView()) : -1; }

int VxView::GetDrawParamsByRoadClass(unsigned roadClass, unsigned flags, int useDirection, unsigned* width,
                                     int* texture, int* secondTexture, int* mask, int* secondMask,
                                     int* maskedTexture, int* secondMaskedTexture, unsigned* foregroundDay,
                                     unsigned* foregroundNight, unsigned* backgroundDay, unsigned* backgroundNight) {
  const VX_LINE_DRAW_PARAMS* row = m_drawMap ? m_drawMap->GetRoadLineInfo(roadClass) : nullptr;
  if (!row && m_drawMap) row = m_drawMap->GetDefRoadLineInfo();
  // Without any row only width is written; the other outputs keep what the caller had in them.
  if (!row) {
    Put(width, 0xFFFFFFFFu);
    return 0;
  }
  const int32_t* h = row->handles;
  Put(foregroundDay, unsigned(row->colorFor));
  Put(foregroundNight, unsigned(row->colorForNight));
  Put(backgroundDay, unsigned(row->colorBkg));
  Put(backgroundNight, unsigned(row->colorBkgNight));
  Put(width, GetRoadWidthPics(roadClass));
  int pick = kMain;
  const unsigned direction = flags & 3;
  if (useDirection && direction == 1) pick = kForward;
  if (useDirection && direction == 2) pick = kReverse;
  // For class 0 an overviewScale of 50000 brings the second texture in from scale 200000, for
  // other classes from 50000. The product is formed in double, so the factor cannot overflow it.
  const double far = double(row->overviewScale) * (roadClass == 0 ? kRouteClassFarFactor : 1);
  unsigned scale = 0;
  m_projection.GetProjCamera(&scale, nullptr, nullptr, nullptr);
  if (far <= double(scale)) pick = kSecond;
  // This test has to follow the direction and scale choices: the scale overrides the direction,
  // and whichever handle won gives way to the main one if it is -1.
  if (h[pick] == -1) pick = kMain;
  Put(texture, int(h[pick]));
  Put(maskedTexture, int(h[kMasked + pick]));
  // The second texture ignores direction and scale and depends only on whether the row has one.
  const int second = h[kSecond] == -1 ? kMain : kSecond;
  Put(secondTexture, int(h[second]));
  Put(secondMaskedTexture, int(h[kMasked + second]));
  Put(mask, int(h[kMask]));
  Put(secondMask, int(h[kSecondMask]));
  return 1;
}

void VxView::POIDrawStatusChanged() {
  if (m_drawPoi) m_drawPoi->Cache().Reset();
}
