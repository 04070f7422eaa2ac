#include "mapview/layers/draw_map.h"

VxDrawMap::VxDrawMap(VxView* view, VxResources* resources, VxDraw3DScene* scene)
    : m_resources(resources),
      m_scratchColour(0xFFFFFFu),
      m_roadClasses(sizeof(VX_LINE_DRAW_PARAMS), 32),
      m_mapElements(sizeof(VX_PRES_AREA_PARAMS), 32),
      m_view(view),
      m_scene(scene) {
  ReadNightHLS();
}

VxDrawMap::~VxDrawMap() = default;

// The map pass needs the catalog, which the view hands over once its
// document is set; until then a frame draws no map.
void VxDrawMap::Draw(VxDevRecord*, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) {}
