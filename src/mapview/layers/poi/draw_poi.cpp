// The POI layer's frame: collection, declutter and drawing.
#include "mapview/layers/poi/draw_poi.h"

VxDrawPoi::VxPoiCacheDraw::VxPoiCacheDraw()
    : m_pictures(sizeof(VX_PICTURE_DRAW_PARAMS), 512), m_texts(sizeof(VX_TEXT_DRAW_PARAMS), 512), m_pool(2, 512) {}

void VxDrawPoi::VxPoiCacheDraw::Reset() {}
void VxDrawPoi::VxPoiCacheDraw::ChangePallete(VX_PALETTE_TYPE) {}
bool VxDrawPoi::VxPoiCacheDraw::DrawCahe(VxDevRecord*, VxProjection*, bool* resetStoredInfo, cFrame*) {
  if (resetStoredInfo) *resetStoredInfo = true;
  return false;
}
bool VxDrawPoi::VxPoiCacheDraw::AddDrawPicture(VxProjection*, VX_PICTURE_DRAW_PARAMS*) { return false; }
bool VxDrawPoi::VxPoiCacheDraw::AddDrawText(VxProjection*, VX_TEXT_DRAW_PARAMS*, const vxchar*) { return false; }
void VxDrawPoi::VxPoiCacheDraw::Draw(VxDevRecord*, VxProjection*) {}

VxDrawPoi::VxDrawPoi(VxResources* resources, VxPoiFrameEnum* poiEnum)
    : m_resources(resources),
      m_enum(poiEnum),
      m_items(sizeof(VX_POI_DRAW_ITEM), 512),
      m_labels(2, 1024),
      m_newPoiText(2, 256) {}

VxDrawPoi::~VxDrawPoi() = default;

void VxDrawPoi::Draw(VxDevRecord*, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) {}
void VxDrawPoi::Reset() {
  m_items.reset();
  m_labels.reset();
}

void VxDrawPoi::ResetSelectedCookie() {
  m_previousSelected = m_selected;
  m_selected = VX_NO_SELECTED_POI;
}
bool VxDrawPoi::IsSelectionChanged() const { return m_selected != m_previousSelected; }

void VxDrawPoi::SetNewPoi(double, double) {}
void VxDrawPoi::SetNewPoiCode(uint16_t, uint16_t) {}
void VxDrawPoi::SetNewPoiText(const vxchar*) {}
bool VxDrawPoi::GetNewPoiCode(uint16_t&, uint16_t&) const { return false; }
void VxDrawPoi::ResetNewPoi() {}

bool VxDrawPoi::IsTraffSignInView(int, CPoiFrameObject*) { return true; }
bool VxDrawPoi::IsTraffSignInView(int, uint16_t, const VX_ATTRIBUTE*, unsigned) { return true; }
