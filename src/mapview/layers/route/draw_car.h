// VxDrawCar, the navigation view's car layer: the car as a faceted
// arrowhead turned to its course (raised, with a shadow, in a tilted view),
// the raw GPS position as a dot, and the translucent warning zone ahead of
// the car, whose width follows the speed. Map view layer.
#pragma once

#include <cstdint>

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_manager.h"

class VxView;

class VxDrawCar : public VxDraw, public VxOwnNewDelete {
 public:
  explicit VxDrawCar(VxView* view);

  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;

  void DefColors();
  // Metres of the warning zone ahead of the car, 0 for none; the second
  // value plays no part in drawing.
  void SetViewZone(int distance, int);
  // Day or night colours, for a current position or another kind.
  void SetColors(int day, int current);
  void SetCarColors(VX_VIEW_SETTINGS* settings);
  uint32_t GetInnerColor(VX_VIEW_SETTINGS* settings) const;
  double GetResizeCoeff(VxDevRecord* device, VX_VIEW_SETTINGS* settings) const;

  void DrawViewZone(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  void DrawActiveCarAsPlane(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  void DrawOriginGeoPosition(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  // Squares at the car point; the frame does not draw them.
  void DrawMeasePosition(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  void Draw2D(VxDevRecord* device, const cPoint& centre, cPoint* outer, cPoint* inner, int count);
  // centre, outer and inner are plane points, projected in place at the
  // car height (decimetres).
  void Draw3D(VxDevRecord* device, VxProjection* projection, const cPoint& centre, double height, cPoint* outer,
              cPoint* inner, int count);

  // The colours a frame drew with, for the navigation view and the tests.
  const uint32_t* BodyColours() const { return m_body; }
  uint32_t OutlineColour() const { return m_outline; }
  uint8_t ShadowLevel() const { return m_shadowLevel; }
  uint32_t RingColour() const { return m_ring; }
  int ZoneDistance() const { return m_zoneDistance; }

 private:
  VxView* m_view;
  uint32_t m_body[4];
  uint32_t m_outline = 0;
  uint32_t m_shadow = 0;
  uint8_t m_shadowLevel = 0;
  uint32_t m_ring = 0, m_inner = 0, m_innerFlagged = 0;
  uint32_t m_dayOutlineCurrent = 0, m_dayOutlineOther = 0;
  uint8_t m_dayShadowLevel = 0;
  uint32_t m_dayRing = 0, m_dayInner = 0, m_dayInnerFlagged = 0;
  uint32_t m_nightOutlineCurrent = 0, m_nightOutlineOther = 0;
  uint8_t m_nightShadowLevel = 0;
  uint32_t m_nightRing = 0, m_nightInner = 0, m_nightInnerFlagged = 0;
  uint32_t m_zoneColour = 0;
  int m_zoneDistance = 0;
  int m_shadowOffset = 0;
};
