// VxDrawMon, the monitoring layer: the monitored friends and objects of the
// paging client in the user's own list, as icons of the "MonObj"
// presentation labelled with their name and the time of their position.
// Map view layer.
#pragma once

#include <cstdint>

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

class VxResources;
class VxPresentation;
class VxDictionary;

class VxDrawMon : public VxDraw, public VxOwnNewDelete {
 public:
  explicit VxDrawMon(VxResources* resources) : m_resources(resources) {}
  ~VxDrawMon() override = default;

  // The mask is not used.
  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;
  // The icon of a status code and its label (may be null) at a plane point.
  void DrawMonObj(VxDevRecord* device, VX_VIEW_SETTINGS* settings, uint16_t status, const tagPOINT& point,
                  const vxchar* label);
  // The pictures of the finish object (code 3) at a plane point.
  void DrawFinish(VxDevRecord* device, const tagPOINT& point);

 private:
  bool PrepareDraw();
  void fetchColours();
  int objectOf(uint16_t code) const;
  bool visible(const VX_VIEW_SETTINGS* settings, VxProjection* projection, const tagPOINT& geo,
               tagPOINT* point) const;

  double m_scale = 0.0;
  VxResources* m_resources;
  VxPresentation* m_pres = nullptr;
  VxDictionary* m_dict = nullptr;
  tagSIZE m_iconSize{0, 0};
  uint32_t m_colour1 = 0xFFFFFFFFu, m_colour2 = 0xFFFFFFFFu;
  uint32_t m_nightTextColour = 0;
};
